#pragma once
// A push button: a title label and a nine-slice background per state (a state without its own
// uses the normal one), laid out around the label with margins unless a preferred size is set,
// and zoomed while pressed. Touch down, drags in and out and the touch up are its events.
#include <map>
#include <string>

#include "CCControl.h"

namespace cocos2d {
class SpriteFrame;

namespace extension {
class Scale9Sprite;

class ControlButton : public Control {
public:
    static ControlButton* create();
    static ControlButton* create(Scale9Sprite* sprite);
    static ControlButton* create(Node* label, Scale9Sprite* backgroundSprite);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);

    ControlButton();
    virtual ~ControlButton();
    virtual bool init() override;
    virtual bool initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* backgroundSprite);
    virtual bool initWithBackgroundSprite(Scale9Sprite* sprite);
    virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName, float fontSize);

    virtual void needsLayout() override;
    virtual void setEnabled(bool enabled) override;
    virtual void setSelected(bool selected) override;
    virtual void setHighlighted(bool highlighted) override;

    // The title for a state: its own, else the normal state's, else "".
    virtual std::string getTitleForState(State state);
    virtual void setTitleForState(const std::string& title, State state);
    // The title colour for a state: its own, else the normal state's, else white.
    virtual Color3B getTitleColorForState(State state) const;
    virtual void setTitleColorForState(const Color3B& color, State state);
    virtual Node* getTitleLabelForState(State state);
    virtual void setTitleLabelForState(Node* label, State state);
    // A system-font label of size 12 with the state's title.
    virtual void setTitleTTFForState(const std::string& fontName, State state);
    virtual std::string getTitleTTFForState(State state);
    virtual void setTitleTTFSizeForState(float size, State state);
    virtual float getTitleTTFSizeForState(State state);
    virtual void setTitleBMFontForState(const std::string& fntFile, State state);
    virtual std::string getTitleBMFontForState(State state);
    virtual Scale9Sprite* getBackgroundSpriteForState(State state);
    virtual void setBackgroundSpriteForState(Scale9Sprite* sprite, State state);
    virtual void setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state);

    // Zero relaxes it: the background then follows the title and the margins.
    virtual void setPreferredSize(const Size& size);
    virtual const Size& getPreferredSize() const { return _preferredSize; }
    virtual void setAdjustBackgroundImage(bool adjust);
    virtual bool doesAdjustBackgroundImage() { return _doesAdjustBackgroundImage; }
    virtual void setMargins(int marginH, int marginV);
    virtual int getHorizontalOrigin() const { return _marginH; }
    virtual int getVerticalMargin() const { return _marginV; }
    virtual void setLabelAnchorPoint(const Vec2& anchor);
    virtual const Vec2& getLabelAnchorPoint() const { return _labelAnchorPoint; }
    virtual void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    virtual bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    virtual void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    virtual float getScaleRatio() const { return _scaleRatio; }
    virtual bool isPushed() const { return _isPushed; }

    virtual Node* getTitleLabel() const { return _titleLabel; }
    virtual void setTitleLabel(Node* label);
    virtual Scale9Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(Scale9Sprite* sprite);
    virtual const std::string& getCurrentTitle() const { return _currentTitle; }
    virtual const Color3B& getCurrentTitleColor() const { return _currentTitleColor; }

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;
    virtual void onTouchEnded(Touch* touch, Event* event) override;
    virtual void onTouchCancelled(Touch* touch, Event* event) override;

    virtual void setOpacity(GLubyte opacity) override;
    virtual void updateDisplayedOpacity(GLubyte parentOpacity) override;
    virtual void setColor(const Color3B& color) override;
    virtual void updateDisplayedColor(const Color3B& parentColor) override;

    static constexpr int kZoomActionTag = static_cast<int>(0xCCCB0001u);

protected:
    bool _isPushed;
    bool _parentInited;
    bool _doesAdjustBackgroundImage;
    bool _zoomOnTouchDown;
    float _scaleRatio;
    int _marginV;
    int _marginH;
    std::string _currentTitle;
    Color3B _currentTitleColor;
    Node* _titleLabel;
    Scale9Sprite* _backgroundSprite;
    Size _preferredSize;
    Vec2 _labelAnchorPoint;
    std::map<int, std::string> _titleDispatchTable;
    std::map<int, Color3B> _titleColorDispatchTable;
    std::map<int, Node*> _titleLabelDispatchTable;          // retained
    std::map<int, Scale9Sprite*> _backgroundSpriteDispatchTable;  // retained
};

} // namespace extension
} // namespace cocos2d
