#pragma once
// Rich text: a run of elements (texts in their own font, size and colour, images, any node) laid
// out on one line, or broken into lines of the widget's custom width at UTF-8 character
// boundaries. Text elements may carry an outline, and any element a tap callback that runs when
// the player taps its node (with touch enabled on the widget).
#include <functional>

#include "ui/UIWidget.h"

struct lua_State;
int lua_cocos2dx_ui_RichElementText_setOutLine(lua_State* L);

namespace cocos2d {

class Label;

namespace ui {

// Characters [start, start + length) of a UTF-8 text, clipped at its end; a length of all ones
// means to the end. "" for a length of 0, a start past the end, or a text that is not UTF-8.
std::string utf8_substr(const std::string& str, unsigned long start, unsigned long length);
// Whether a world-space point lies in the node's content rectangle, edges included.
bool nodeContaintPoints(Node* node, const Vec2& pt);

class RichElement : public Ref {
public:
    enum class Type { TEXT, IMAGE, CUSTOM };

    RichElement() = default;
    virtual ~RichElement() = default;
    bool init(int tag, const Color3B& color, GLubyte opacity);

    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    GLubyte getOpacity() const { return _opacity; }

    // Runs when the element's node is tapped (replaces an earlier callback).
    void addTapEvent(const std::function<void()>& callback) { _tapCallback = callback; }
    bool hasTapEvent() const { return static_cast<bool>(_tapCallback); }

protected:
    Type _type = Type::TEXT;
    int _tag = 0;
    Color3B _color = Color3B::WHITE;
    GLubyte _opacity = 255;
    std::function<void()> _tapCallback;
    friend class RichText;
};

class RichElementText : public RichElement {
public:
    RichElementText() { _type = Type::TEXT; }
    static RichElementText* create(int tag, const Color3B& color, GLubyte opacity, const std::string& text,
                                   const std::string& fontName, float fontSize);
    bool init(int tag, const Color3B& color, GLubyte opacity, const std::string& text, const std::string& fontName,
              float fontSize);

    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    int getOutlineSize() const { return _outlineSize; }
    bool isOutlineEnabled() const { return _outlineEnabled; }

protected:
    std::string _text;
    std::string _fontName;
    float _fontSize = 0;
    // Written by the script binding only; applied to TTF labels.
    Color4B _outlineColor = Color4B::BLACK;
    int _outlineSize = 3;
    bool _outlineEnabled = false;
    friend class RichText;
    friend int ::lua_cocos2dx_ui_RichElementText_setOutLine(lua_State* L);
};

class RichElementImage : public RichElement {
public:
    RichElementImage() { _type = Type::IMAGE; }
    static RichElementImage* create(int tag, const Color3B& color, GLubyte opacity, const std::string& filePath);
    bool init(int tag, const Color3B& color, GLubyte opacity, const std::string& filePath);

    const std::string& getFilePath() const { return _filePath; }

protected:
    std::string _filePath;
    friend class RichText;
};

class RichElementCustomNode : public RichElement {
public:
    RichElementCustomNode() { _type = Type::CUSTOM; }
    virtual ~RichElementCustomNode();
    static RichElementCustomNode* create(int tag, const Color3B& color, GLubyte opacity, Node* customNode);
    bool init(int tag, const Color3B& color, GLubyte opacity, Node* customNode);

    Node* getCustomNode() const { return _customNode; }

protected:
    Node* _customNode = nullptr;
    friend class RichText;
};

class RichText : public Widget {
public:
    RichText();
    virtual ~RichText();
    static RichText* create();

    void insertElement(RichElement* element, int index);
    void pushBackElement(RichElement* element);
    void removeElement(int index);
    void removeElement(RichElement* element);
    void setVerticalSpace(float space) { _verticalSpace = space; }
    float getVerticalSpace() const { return _verticalSpace; }
    void setAnchorPoint(const Vec2& pt) override;
    Size getVirtualRendererSize() const override;
    // Builds the nodes of the elements again when they changed.
    void formatText();
    void ignoreContentAdaptWithSize(bool ignore) override;
    std::string getDescription() const override { return "RichText"; }

    // The rendered nodes, in the container that is centred in the widget.
    Node* getRenderersContainer() const { return _elementRenderersContainer; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    bool init() override;

    // A touch is claimed when it begins on the node of an element with a tap callback (visible or
    // not); the callback runs when the touch ends on that same node.
    bool onTouchBegan(Touch* touch, Event* unusedEvent) override;
    void onTouchMoved(Touch* touch, Event* unusedEvent) override;
    void onTouchEnded(Touch* touch, Event* unusedEvent) override;
    void onTouchCancelled(Touch* touch, Event* unusedEvent) override;

    // Applies the element's outline to a TTF label made for it.
    void setTextOutLine(Node* renderer, RichElementText* element);

protected:
    void initRenderer() override;
    void pushToContainer(Node* renderer, RichElement* element);
    void handleTextRenderer(const std::string& text, const std::string& fontName, float fontSize,
                            const Color3B& color, GLubyte opacity, RichElementText* element);
    void handleCustomRenderer(Node* renderer, RichElement* element);
    void formarRenderers();
    void addNewLine();
    Label* makeTextLabel(const std::string& text, const std::string& fontName, float fontSize, bool ttf,
                         RichElementText* element);

    bool _formatTextDirty;
    Vector<RichElement*> _richElements;
    std::vector<Vector<Node*>> _elementRenders;
    float _leftSpaceWidth;
    float _verticalSpace;
    Node* _elementRenderersContainer;
    Vector<Node*> _tapRenderers;
    Node* _touchedRenderer;
};

} // namespace ui
} // namespace cocos2d
