/*
 * Builds a progress bar around one renderer child, a Sprite or a Scale9Sprite, which is swapped
 * whenever nine-slice mode changes. loadTexture records the image and its natural size.
 * barRendererScaleChangedWithSize sets _totalLength (the image width when the size is ignored, the
 * widget width otherwise) and scales and positions the renderer. updateBar then shows the percent,
 * either by cutting the sprite's texture rectangle or by setting the nine-slice preferred width.
 * Size changes only mark the renderer dirty, and adaptRenderers applies them later.
 */
#include "ui/UILoadingBar.h"

#include <algorithm>

#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "ui/UIImageLoading.h"

namespace cocos2d {
namespace ui {

namespace {
// The bar renderer's z order among the protected children: it sits below any that have z 0 or
// more.
const int BAR_RENDERER_Z = -1;
}

// Percent starts at 100, but the textured create overloads set it explicitly (default 0).
LoadingBar::LoadingBar()
    : _direction(Direction::LEFT), _percent(100.0f), _totalLength(0), _barRenderer(nullptr),
      _renderBarTexType(TextureResType::LOCAL), _barRendererTextureSize(Size::ZERO), _barTextureRect(Rect::ZERO),
      _scale9Enabled(false), _prevIgnoreSize(true), _capInsets(Rect::ZERO), _barRendererAdaptDirty(true)
{
}

LoadingBar::~LoadingBar() {}

LoadingBar* LoadingBar::create()
{
    auto* widget = new LoadingBar();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage)
{
    return create(textureName, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType texType, float percentage)
{
    // loadTexture ignores an empty name, so the bar then has no image but keeps the percent.
    LoadingBar* widget = create();
    if (!widget) return nullptr;
    widget->loadTexture(textureName, texType);
    widget->setPercent(percentage);
    return widget;
}

void LoadingBar::initRenderer()
{
    _barRenderer = Sprite::create();
    addProtectedChild(_barRenderer, BAR_RENDERER_Z, -1);
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
}

// The anchor sits on the side the bar grows from. For example, with _totalLength 200 and height
// 40, a right-growing renderer is anchored at (200, 20), so its right edge stays put as the cut
// narrows it.
void LoadingBar::setDirection(Direction direction)
{
    if (_direction == direction) return;
    _direction = direction;
    if (_direction == Direction::LEFT) {
        _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        _barRenderer->setPosition(Vec2(0.0f, _contentSize.height * 0.5f));
    } else {
        _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
        _barRenderer->setPosition(Vec2(_totalLength, _contentSize.height * 0.5f));
    }
    updateFlip();
}

void LoadingBar::updateFlip()
{
    // A bar growing from the right shows its image mirrored, as a plain sprite only.
    if (!_scale9Enabled) static_cast<Sprite*>(_barRenderer)->setFlippedX(_direction == Direction::RIGHT);
}

void LoadingBar::loadTexture(const std::string& texture, TextureResType texType)
{
    if (texture.empty()) return;
    _renderBarTexType = texType;
    _textureFile = texture;
    loadWidgetImage(_barRenderer, _scale9Enabled, texture, texType);
    if (_scale9Enabled) {
        static_cast<extension::Scale9Sprite*>(_barRenderer)->setCapInsets(_capInsets);
    } else {
        // Taken before updateBar cuts the rectangle, so it holds the whole image.
        _barTextureRect = static_cast<Sprite*>(_barRenderer)->getTextureRect();
    }
    _barRendererTextureSize = _barRenderer->getContentSize();
    _barRenderer->setAnchorPoint(_direction == Direction::LEFT ? Vec2(0.0f, 0.5f) : Vec2(1.0f, 0.5f));
    updateFlip();
    updateChildrenDisplayedRGBA();
    // Sets _totalLength and scale first, because setScale9Scale in updateBar reads the length.
    barRendererScaleChangedWithSize();
    updateContentSizeWithTextureSize(_barRendererTextureSize);
    updateBar();
    // Forces another rescale at the next adaptRenderers, against the size in force then.
    _barRendererAdaptDirty = true;
}

void LoadingBar::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled) return;
    _scale9Enabled = enabled;
    // The renderer is replaced, not converted: the old one is removed, and the new one is loaded
    // with the same file before it is added.
    removeProtectedChild(_barRenderer);
    _barRenderer = nullptr;
    if (_scale9Enabled) _barRenderer = extension::Scale9Sprite::create();
    else _barRenderer = Sprite::create();
    loadTexture(_textureFile, _renderBarTexType);
    addProtectedChild(_barRenderer, BAR_RENDERER_Z, -1);
    if (_scale9Enabled) {
        // Entering nine-slice forces size adaptation on but restores _prevIgnoreSize (which the
        // call overwrote with false), so leaving nine-slice at the else branch returns to the
        // earlier setting.
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    // Insets and percent are reapplied because the new renderer has neither.
    setCapInsets(_capInsets);
    setPercent(_percent);
    _barRendererAdaptDirty = true;
}

void LoadingBar::setCapInsets(const Rect& capInsets)
{
    _capInsets = capInsets;
    if (_scale9Enabled) static_cast<extension::Scale9Sprite*>(_barRenderer)->setCapInsets(capInsets);
}

void LoadingBar::setPercent(float percent)
{
    // Negative and NaN become 0, then anything over 100 becomes 100: for example, -5 becomes 0 and
    // 150 becomes 100.
    if (!(percent >= 0)) percent = 0;  // NaN too
    percent = std::min(percent, 100.0f);
    _percent = percent;
    // Until a length is known, the value is only stored; loadTexture's updateBar shows it later.
    if (_totalLength <= 0) return;
    updateBar();
}

void LoadingBar::updateBar()
{
    const float fraction = _percent / 100.0f;
    if (_scale9Enabled) {
        setScale9Scale();
        return;
    }
    // The plain image is cut to the shown part: the left part of its texture rectangle, which the
    // mirrored sprite of a right-growing bar shows from the right.
    auto* bar = static_cast<Sprite*>(_barRenderer);
    if (!bar->getTexture()) return;
    Rect rect = _barTextureRect;
    // For example, a 200 point wide image at 25% keeps a 50 wide rectangle from the same origin;
    // any setScaleX then stretches the cut in proportion.
    rect.size.width = _barRendererTextureSize.width * fraction;
    bar->setTextureRect(rect, bar->isTextureRectRotated(), rect.size);
}

void LoadingBar::setScale9Scale()
{
    // For example, 40% of a 300 long bar gives a 120 wide piece at full content height.
    const float width = _percent / 100.0f * _totalLength;
    static_cast<extension::Scale9Sprite*>(_barRenderer)->setPreferredSize(Size(width, _contentSize.height));
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore)
{
    // A nine-slice bar takes the widget's size: it cannot go back to the image's own.
    if (!_scale9Enabled || !ignore) {
        // Reached unless nine-slice is on and ignore is requested; that request is dropped without
        // touching _prevIgnoreSize.
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
}

void LoadingBar::adaptRenderers()
{
    if (_barRendererAdaptDirty) {
        barRendererScaleChangedWithSize();
        _barRendererAdaptDirty = false;
    }
}

void LoadingBar::barRendererScaleChangedWithSize()
{
    // With the size ignored and nine-slice on, _totalLength and the scale are left as they were.
    if (_ignoreSize) {
        if (!_scale9Enabled) {
            _totalLength = _barRendererTextureSize.width;
            _barRenderer->setScale(1.0f);
        }
    } else {
        _totalLength = _contentSize.width;
        if (_scale9Enabled) {
            setScale9Scale();
        } else if (_barRendererTextureSize.width <= 0.0f || _barRendererTextureSize.height <= 0.0f) {
            _barRenderer->setScale(1.0f);
        } else {
            // For example, a 300x40 widget over a 150x20 image gives scale 2 on both axes.
            _barRenderer->setScaleX(_contentSize.width / _barRendererTextureSize.width);
            _barRenderer->setScaleY(_contentSize.height / _barRendererTextureSize.height);
        }
    }
    // Placed after _totalLength is updated, so a right-growing bar is anchored at its new right
    // end.
    if (_direction == Direction::LEFT) _barRenderer->setPosition(Vec2(0.0f, _contentSize.height * 0.5f));
    else _barRenderer->setPosition(Vec2(_totalLength, _contentSize.height * 0.5f));
}

Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(Widget* widget)
{
    auto* bar = dynamic_cast<LoadingBar*>(widget);
    if (!bar) return;
    // Copied before setScale9Enabled, which may restore it when leaving nine-slice.
    _prevIgnoreSize = bar->_prevIgnoreSize;
    setScale9Enabled(bar->_scale9Enabled);
    loadTexture(bar->_textureFile, bar->_renderBarTexType);
    setCapInsets(bar->_capInsets);
    setPercent(bar->_percent);
    setDirection(bar->_direction);
}

} // namespace ui
} // namespace cocos2d
