/*
 * Declares the menu item types. MenuItem holds the enabled and selected flags and a callback, and
 * gives virtual hooks for selecting, unselecting and activating. Each subclass adds what is shown:
 * MenuItemSprite keeps three nodes for the normal, selected and disabled looks, and MenuItemImage
 * fills those nodes from image files or sprite frames. MenuItemLabel wraps one label node and a
 * disabled colour. Every type has static create functions and public init methods that take the
 * same arguments.
 */
#pragma once
#include <functional>
#include <string>

#include "2d/CCNode.h"

namespace cocos2d {

// The callback type every item stores; it takes one Ref pointer.
typedef std::function<void(Ref*)> ccMenuCallback;

class Sprite;
class SpriteFrame;

// A node a Menu can hit-test and activate.
class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const ccMenuCallback& callback);

    // The item's rectangle in its parent's space.
    Rect rect() const;
    // Virtual so that a subclass can act before the callback: MenuItemToggle::activate moves to
    // its next sub-item and then calls this base version.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const { return _enabled; }
    // Overridden by each subclass below; MenuItemToggle calls this base version and then passes
    // the value on to every one of its sub-items.
    virtual void setEnabled(bool value);
    virtual bool isSelected() const { return _selected; }
    void setCallback(const ccMenuCallback& callback) { _callback = callback; }
    void setTarget(Ref* target, SEL_MenuHandler selector);

    virtual std::string getDescription() const override;

    MenuItem();
    virtual ~MenuItem();
    bool initWithCallback(const ccMenuCallback& callback);

protected:
    // The fields are protected so that subclasses read them directly; MenuItemToggle::activate
    // checks _enabled before moving on.
    bool _selected;
    bool _enabled;
    // Replaced wholesale by setCallback; a default-constructed callback holds no target.
    ccMenuCallback _callback;
};

// An item showing a normal, a selected and a disabled node (any of the last two may be null).
class MenuItemSprite : public MenuItem {
public:
    // The disabled node defaults to null, which leaves only the normal and selected looks.
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite = nullptr);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, const ccMenuCallback& callback);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  const ccMenuCallback& callback);

    Node* getNormalImage() const { return _normalImage; }
    void setNormalImage(Node* image);
    Node* getSelectedImage() const { return _selectedImage; }
    void setSelectedImage(Node* image);
    Node* getDisabledImage() const { return _disabledImage; }
    void setDisabledImage(Node* image);

    virtual void selected() override;
    virtual void unselected() override;
    virtual void setEnabled(bool enabled) override;

    MenuItemSprite();
    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                              const ccMenuCallback& callback);

protected:
    // Virtual hook that decides which of the three nodes shows; selected, unselected and
    // setEnabled are overridden next to it, so subclasses can replace the choice in one place.
    virtual void updateImagesVisibility();

    // The nodes for each state; the selected and disabled ones may be null.
    Node* _normalImage;
    Node* _selectedImage;
    Node* _disabledImage;
};

// A MenuItemSprite made from image files (an empty or missing file gives no image).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const ccMenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const ccMenuCallback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

    MenuItemImage() {}
    // Overrides the base init, so a default-created image item goes through this class's own
    // set-up.
    bool init() override;
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const ccMenuCallback& callback);
};

// An item showing a label (any node) that grows while pressed.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, const ccMenuCallback& callback);
    static MenuItemLabel* create(Node* label);

    Node* getLabel() const { return _label; }
    // Replaces the node that getLabel returns; the subclasses read it through the protected
    // _label.
    void setLabel(Node* node);
    void setString(const std::string& text);
    // The label's colour while the item is disabled.
    const Color3B& getDisabledColor() const { return _disabledColor; }
    // Only stores the colour; it takes effect wherever the item reads _disabledColor.
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }

    virtual void activate() override;
    virtual void selected() override;
    virtual void unselected() override;
    virtual void setEnabled(bool enabled) override;

    MenuItemLabel();
    bool initWithLabel(Node* label, const ccMenuCallback& callback);

protected:
    Color3B _colorBackup;
    float _originalScale;
    Color3B _disabledColor;
    // The label node shown; MenuItemFont reaches it through dynamic_cast<Label*> so that it can
    // resize the text.
    Node* _label;
};

} // namespace cocos2d
