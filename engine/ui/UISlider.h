#pragma once
// A slider: a bar, the part of a progress bar up to the percent, and a ball that a touch on it
// drags along the bar; each move reports the new percent.
#include <functional>

#include "ui/UIWidget.h"

namespace cocos2d {
class Sprite;
namespace ui {

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED };
    typedef std::function<void(Ref*, EventType)> ccSliderCallback;

    Slider();
    virtual ~Slider();
    static Slider* create();

    void loadBarTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                              TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& pressed, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);

    void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsBarRenderer() const { return _capInsetsBarRenderer; }
    // The engine's own spelling, kept for scripts that call it.
    void setCapInsetProgressBarRebderer(const Rect& capInsets);
    const Rect& getCapInsetsProgressBarRebderer() const { return _capInsetsProgressBarRenderer; }

    // Clamped to 0 .. 100; moves the ball and cuts the progress bar, reporting nothing.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void addEventListener(const ccSliderCallback& callback) { _eventCallback = callback; }

    // Only a touch on the ball takes hold of the slider.
    bool hitTest(const Vec2& pt) override;
    bool onTouchBegan(Touch* touch, Event* unusedEvent) override;
    void onTouchMoved(Touch* touch, Event* unusedEvent) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override { return _barTextureSize; }
    Node* getVirtualRenderer() override { return _barRenderer; }
    std::string getDescription() const override { return "Slider"; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    float getPercentWithBallPos(float px) const;
    void percentChangedEvent();
    void barRendererScaleChangedWithSize();
    void progressBarRendererScaleChangedWithSize();
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    static void loadImage(Node* renderer, bool scale9, const std::string& file, TextureResType type);
    static void loadBall(Sprite* renderer, const std::string& file, TextureResType type);

    Node* _barRenderer;
    Node* _progressBarRenderer;
    Size _barTextureSize;
    Size _progressBarTextureSize;
    Rect _progressBarTextureRect;  // the whole progress image, before any cut
    Sprite* _slidBallNormalRenderer;
    Sprite* _slidBallPressedRenderer;
    Sprite* _slidBallDisabledRenderer;
    Node* _slidBallRenderer;
    float _barLength;
    int _percent;
    bool _scale9Enabled;
    bool _prevIgnoreSize;
    std::string _textureFile;
    std::string _progressBarTextureFile;
    std::string _slidBallNormalTextureFile;
    std::string _slidBallPressedTextureFile;
    std::string _slidBallDisabledTextureFile;
    Rect _capInsetsBarRenderer;
    Rect _capInsetsProgressBarRenderer;
    ccSliderCallback _eventCallback;
    TextureResType _barTexType;
    TextureResType _progressBarTexType;
    TextureResType _ballNTexType;
    TextureResType _ballPTexType;
    TextureResType _ballDTexType;
    bool _barRendererAdaptDirty;
    bool _progressBarRendererDirty;
};

} // namespace ui
} // namespace cocos2d
