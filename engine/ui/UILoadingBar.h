#pragma once
// A progress bar: one image cut (or, as a nine-slice image, stretched) to the percent shown,
// growing from the left or from the right.
#include "ui/UIWidget.h"

namespace cocos2d {
namespace ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    LoadingBar();
    virtual ~LoadingBar();
    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percentage = 0);
    static LoadingBar* create(const std::string& textureName, TextureResType texType, float percentage = 0);

    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    void loadTexture(const std::string& texture, TextureResType texType = TextureResType::LOCAL);
    // Clamped to 0 .. 100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override { return _barRendererTextureSize; }
    Node* getVirtualRenderer() override { return _barRenderer; }
    std::string getDescription() const override { return "LoadingBar"; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void updateFlip();
    void setScale9Scale();
    void barRendererScaleChangedWithSize();
    void updateBar();
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Direction _direction;
    float _percent;
    float _totalLength;
    Node* _barRenderer;
    std::string _textureFile;
    TextureResType _renderBarTexType;
    Size _barRendererTextureSize;
    Rect _barTextureRect;  // the whole image's rectangle in its texture, before any cut
    bool _scale9Enabled;
    bool _prevIgnoreSize;
    Rect _capInsets;
    bool _barRendererAdaptDirty;
};

} // namespace ui
} // namespace cocos2d
