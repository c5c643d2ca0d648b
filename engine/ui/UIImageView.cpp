/*
 * Implements an image widget with a single renderer child, either a Sprite or a nine-slice
 * Scale9Sprite, and reloads the remembered file into whichever renderer is current. Loading a
 * texture or setting its rect records the texture's size and marks the renderer dirty, and a size
 * change does the same. adaptRenderers then rescales or resizes the renderer once to the widget's
 * content size and centres it. Nine-slice mode forces the widget to take its own size rather than
 * the image's, and _prevIgnoreSize remembers the earlier choice so that turning the mode off
 * restores it.
 */
#include "ui/UIImageView.h"

#include "2d/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "ui/UIImageLoading.h"

namespace cocos2d {
namespace ui {

namespace {
// Used by both places that add the image renderer, so a renderer recreated by setScale9Enabled
// keeps the same draw order.
const int IMAGE_RENDERER_Z = -1;
}

// The adapt flag starts set, so the first adaptRenderers call sizes and centres the renderer even
// if the size never changes.
ImageView::ImageView()
    : _scale9Enabled(false), _prevIgnoreSize(true), _capInsets(Rect::ZERO), _imageRenderer(nullptr),
      _imageTexType(TextureResType::LOCAL), _imageTextureSize(Size::ZERO), _imageRendererAdaptDirty(true)
{
}

ImageView::~ImageView() {}

ImageView* ImageView::create()
{
    auto* widget = new ImageView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType)
{
    auto* widget = new ImageView();
    if (widget->init(imageFileName, texType)) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool ImageView::init() { return Widget::init(); }

bool ImageView::init(const std::string& imageFileName, TextureResType texType)
{
    if (!Widget::init()) return false;
    // An empty file name makes loadTexture return at once, so init still succeeds and the widget
    // simply has no image.
    loadTexture(imageFileName, texType);
    return true;
}

void ImageView::initRenderer()
{
    _imageRenderer = Sprite::create();
    addProtectedChild(_imageRenderer, IMAGE_RENDERER_Z, -1);
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType)
{
    // An empty name keeps the current image and the recorded file, so setScale9Enabled and cloning
    // reload the last real file.
    if (fileName.empty()) return;
    _textureFile = fileName;
    _imageTexType = texType;
    loadWidgetImage(_imageRenderer, _scale9Enabled, fileName, texType);
    // Insets are reapplied after every load, so the nine-slice split follows the newly loaded
    // image.
    if (_scale9Enabled) static_cast<extension::Scale9Sprite*>(_imageRenderer)->setCapInsets(_capInsets);
    // This size is what getVirtualRendererSize reports and what the widget adopts when it adapts
    // to its image.
    _imageTextureSize = _imageRenderer->getContentSize();
    updateFlipped();
    updateContentSizeWithTextureSize(_imageTextureSize);
    _imageRendererAdaptDirty = true;
}

void ImageView::setTextureRect(const Rect& rect)
{
    // A nine-slice image always shows its whole frame.
    if (!_scale9Enabled) {
        // A nine-slice renderer has no texture rect to set, so only the plain sprite path changes
        // the shown region and the recorded size.
        static_cast<Sprite*>(_imageRenderer)->setTextureRect(rect);
        _imageTextureSize = _imageRenderer->getContentSize();
        updateContentSizeWithTextureSize(_imageTextureSize);
        _imageRendererAdaptDirty = true;
    }
}

void ImageView::setScale9Enabled(bool able)
{
    // Returning early avoids destroying and recreating a renderer of the same kind.
    if (_scale9Enabled == able) return;
    _scale9Enabled = able;
    removeProtectedChild(_imageRenderer);
    _imageRenderer = nullptr;
    if (_scale9Enabled) _imageRenderer = extension::Scale9Sprite::create();
    else _imageRenderer = Sprite::create();
    // The new renderer is empty until the remembered file is loaded into it; an empty remembered
    // name leaves it blank.
    loadTexture(_textureFile, _imageTexType);
    addProtectedChild(_imageRenderer, IMAGE_RENDERER_Z, -1);
    if (_scale9Enabled) {
        // Forcing size adaptation off overwrites _prevIgnoreSize through the override below, so
        // the earlier value is captured first and written back after. For example, an image-sized
        // widget (true) switched to nine-slice becomes widget-sized, and switching back restores
        // true.
        bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    setCapInsets(_capInsets);
    _imageRendererAdaptDirty = true;
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    // A nine-slice image takes the widget's size: it cannot go back to the image's own.
    if (!_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

void ImageView::setCapInsets(const Rect& capInsets)
{
    _capInsets = capInsets;
    if (_scale9Enabled) static_cast<extension::Scale9Sprite*>(_imageRenderer)->setCapInsets(capInsets);
}

void ImageView::setFlippedX(bool flippedX)
{
    Widget::setFlippedX(flippedX);
    updateFlipped();
}

void ImageView::setFlippedY(bool flippedY)
{
    Widget::setFlippedY(flippedY);
    updateFlipped();
}

void ImageView::updateFlipped()
{
    if (!_imageRenderer) return;
    // Only a Sprite renderer takes the flip flags; any other renderer type is left unflipped.
    if (auto* sprite = dynamic_cast<Sprite*>(_imageRenderer)) {
        sprite->setFlippedX(_flippedX);
        sprite->setFlippedY(_flippedY);
    }
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    _imageRendererAdaptDirty = true;
}

void ImageView::adaptRenderers()
{
    if (_imageRendererAdaptDirty) {
        imageTextureScaleChangedWithSize();
        _imageRendererAdaptDirty = false;
    }
}

void ImageView::imageTextureScaleChangedWithSize()
{
    // With the widget sized to its image the plain sprite stays at scale 1; a nine-slice renderer
    // is left as it is.
    if (_ignoreSize) {
        if (!_scale9Enabled) _imageRenderer->setScale(1.0f);
    } else if (_scale9Enabled) {
        static_cast<extension::Scale9Sprite*>(_imageRenderer)->setPreferredSize(_contentSize);
    } else {
        // A plain sprite is stretched per axis: a 200x100 widget over a 50x50 texture gives scale
        // 4 by 2. A zero-sized texture keeps scale 1 instead of dividing by zero.
        Size textureSize = _imageRenderer->getContentSize();
        if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
            _imageRenderer->setScale(1.0f);
        } else {
            _imageRenderer->setScaleX(_contentSize.width / textureSize.width);
            _imageRenderer->setScaleY(_contentSize.height / textureSize.height);
        }
    }
    _imageRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copySpecialProperties(Widget* widget)
{
    auto* imageView = dynamic_cast<ImageView*>(widget);
    if (!imageView) return;
    // This is copied before setScale9Enabled because that call reads and rewrites it. The mode is
    // set before the load so the texture goes into the right kind of renderer.
    _prevIgnoreSize = imageView->_prevIgnoreSize;
    setScale9Enabled(imageView->_scale9Enabled);
    loadTexture(imageView->_textureFile, imageView->_imageTexType);
    setCapInsets(imageView->_capInsets);
}

} // namespace ui
} // namespace cocos2d
