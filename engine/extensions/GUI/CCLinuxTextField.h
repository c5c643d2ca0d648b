#pragma once
// The one-line text field that an edit box shows while it is edited on Linux, drawn by the engine:
// the text clipped to the field, a blinking caret, the selection, and the input method's
// composition underlined. It takes the keyboard through the input-method dispatcher (SDL text
// input in a window, injected text offscreen and headless), copies and pastes through the engine's
// clipboard, and places the caret or selects with touches (the mouse).
#include <functional>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/CCNode.h"
#include "base/CCIMEDelegate.h"
#include "extensions/GUI/CCEditableText.h"

namespace cocos2d {
class ClippingNode;
class DrawNode;
class EventListenerTouchOneByOne;
class Label;

namespace extension {

class LinuxTextField : public Node, public IMEDelegate {
public:
    // A field of the given size (its text is centred vertically in it).
    static LinuxTextField* create(const Size& size);

    // What the field tells its owner: editing began, the text changed (typed, deleted, pasted or
    // cut), editing ended (return key, a touch elsewhere, another field took the keyboard, or close()).
    std::function<void()> onBegan;
    std::function<void()> onChanged;
    std::function<void()> onEnded;
    // The area whose touches stay with the field while it is edited (a touch anywhere else ends
    // the editing); by default the field itself. In this node's coordinates.
    std::function<Rect()> touchArea;

    virtual void setContentSize(const Size& size) override;

    void setFont(const std::string& name, float size);
    void setFontColor(const Color3B& color);
    void setPlaceholder(const std::string& text);
    void setPlaceholderFont(const std::string& name, float size);
    void setPlaceholderColor(const Color3B& color);
    // A secure field shows one "●" per character and refuses to copy or cut.
    void setSecure(bool secure);
    // Which typed or pasted characters the field takes (all when empty).
    void setCharacterFilter(std::function<bool(char32_t)> filter) { _filter = std::move(filter); }

    // The whole text, without any length limit. Setting it sends no notice.
    void setText(const std::string& text);
    std::string getText() const { return _state.text(); }
    const EditableText& getState() const { return _state; }

    // Takes the keyboard and starts editing (false when it cannot).
    bool open();
    // Ends editing and lets the keyboard go.
    void close();
    bool isEditing() const { return _editing; }

    // Positions along the shown text, for tests: the x of the caret and of the selection's ends,
    // in the field's coordinates (after scrolling).
    float caretX();
    float positionX(size_t index);
    // The character index nearest to x (field coordinates).
    size_t indexAt(float x);
    float getScrollX() const { return _scrollX; }
    bool isCaretShown() const;
    // The label of the shown text: only the part that shows in the field is in it.
    Label* getTextLabel() const { return _textLabel; }
    Label* getPlaceholderLabel() const { return _placeholderLabel; }

    virtual void onEnter() override;
    virtual void onExit() override;
    virtual void update(float dt) override;

    LinuxTextField();
    virtual ~LinuxTextField();
    bool initWithSize(const Size& size);

protected:
    virtual bool canAttachWithIME() override { return isRunning(); }
    virtual void didAttachWithIME() override;
    virtual bool canDetachWithIME() override { return true; }
    virtual void didDetachWithIME() override;
    virtual void insertText(const char* text, size_t len) override;
    virtual void deleteBackward() override;
    virtual const std::string& getContentText() override;
    virtual void setCompositionText(const std::string& text, int cursor) override;
    virtual bool handleEditKey(IMEEditKey key, bool shift) override;

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);

    // The text as drawn (dots for a secure field), the label's string.
    std::u32string displayChars() const;
    std::string filtered(const std::string& text) const;
    void commit(const std::string& text);
    // Lays out again after any change: label, placeholder, scroll, caret, selection, underline.
    void refresh();
    void changed();
    void endEditing();
    // How far a character moves the pen after the one before it (0: none), kerning included.
    float advance(char32_t prev, char32_t c);

    EditableText _state;
    bool _editing;
    bool _secure;
    std::function<bool(char32_t)> _filter;
    std::string _contentText;
    float _scrollX;
    float _blinkTime;
    // x of every position of the shown text, from 0; rebuilt when the shown text or font changes.
    std::vector<float> _offsets;
    bool _offsetsDirty;  // the font changed
    std::u32string _offsetsText;
    std::unordered_map<uint64_t, float> _advances;
    bool _dragging;

    ClippingNode* _clip;
    DrawNode* _stencil;
    Node* _content;
    DrawNode* _selection;
    Label* _textLabel;
    Label* _placeholderLabel;
    DrawNode* _marks;
    Label* _measure;
    EventListenerTouchOneByOne* _touchListener;
};

} // namespace extension
} // namespace cocos2d
