#pragma once
// A widget showing one image, from a file or a sprite frame, stretched to the widget's size when
// it does not adapt to the image, or drawn as a nine-slice image.
#include "ui/UIWidget.h"

namespace cocos2d {
namespace ui {

class ImageView : public Widget {
public:
    ImageView();
    virtual ~ImageView();
    static ImageView* create();
    static ImageView* create(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);

    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void setTextureRect(const Rect& rect);
    void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    void setFlippedX(bool flippedX) override;
    void setFlippedY(bool flippedY) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    std::string getDescription() const override { return "ImageView"; }
    Size getVirtualRendererSize() const override { return _imageTextureSize; }
    Node* getVirtualRenderer() override { return _imageRenderer; }

    bool init() override;
    virtual bool init(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void imageTextureScaleChangedWithSize();
    void updateFlipped();
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    bool _scale9Enabled;
    bool _prevIgnoreSize;
    Rect _capInsets;
    Node* _imageRenderer;
    std::string _textureFile;
    TextureResType _imageTexType;
    Size _imageTextureSize;
    bool _imageRendererAdaptDirty;
};

} // namespace ui
} // namespace cocos2d
