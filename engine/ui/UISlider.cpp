/*
 * Implements a horizontal slider built from three protected children: a base bar, a progress bar
 * anchored at its left edge, and a ball node holding normal, pressed and disabled sprites, of
 * which each press state shows exactly one. A touch becomes an integer percent from 0 to 100,
 * taken from its local x over the bar length. setPercent then places the ball at that fraction of
 * _barLength and shortens the progress bar, by preferred size in scale-9 mode or by cropping its
 * texture rect otherwise. Texture loads and size changes only set dirty flags; adaptRenderers
 * later rescales the bars, and only that pass sets _barLength. Toggling scale-9 mode rebuilds both
 * bar renderers and reloads their remembered files.
 */
#include "ui/UISlider.h"

#include "2d/CCSprite.h"
#include "base/CCTouch.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "ui/UIImageLoading.h"

namespace cocos2d {
namespace ui {

namespace {
// Both bars share one z order, and the ball's higher value draws it above them.
const int BASEBAR_RENDERER_Z = -2;
const int PROGRESSBAR_RENDERER_Z = -2;
const int SLIDBALL_RENDERER_Z = -1;
} // namespace

// Both dirty flags start true, so the first adaptRenderers pass sizes the bars and sets
// _barLength, which stays 0 until then.
Slider::Slider()
    : _barRenderer(nullptr), _progressBarRenderer(nullptr), _barTextureSize(Size::ZERO),
      _progressBarTextureSize(Size::ZERO), _progressBarTextureRect(Rect::ZERO), _slidBallNormalRenderer(nullptr),
      _slidBallPressedRenderer(nullptr), _slidBallDisabledRenderer(nullptr), _slidBallRenderer(nullptr),
      _barLength(0), _percent(0), _scale9Enabled(false), _prevIgnoreSize(true), _capInsetsBarRenderer(Rect::ZERO),
      _capInsetsProgressBarRenderer(Rect::ZERO), _barTexType(TextureResType::LOCAL),
      _progressBarTexType(TextureResType::LOCAL), _ballNTexType(TextureResType::LOCAL),
      _ballPTexType(TextureResType::LOCAL), _ballDTexType(TextureResType::LOCAL), _barRendererAdaptDirty(true),
      _progressBarRendererDirty(true)
{
}

Slider::~Slider() {}

// Touch is enabled only after init succeeds. On failure the object is deleted directly, because it
// was never autoreleased.
Slider* Slider::create()
{
    auto* widget = new Slider();
    if (widget->init()) {
        widget->setTouchEnabled(true);
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

// The (0, 0.5) anchor makes a cropped or narrowed progress bar grow rightward from the bar's left
// edge. Grouping the three ball sprites under one node lets setPercent move them all with one
// position.
void Slider::initRenderer()
{
    _barRenderer = Sprite::create();
    _progressBarRenderer = Sprite::create();
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, BASEBAR_RENDERER_Z, -1);
    addProtectedChild(_progressBarRenderer, PROGRESSBAR_RENDERER_Z, -1);
    _slidBallNormalRenderer = Sprite::create();
    _slidBallPressedRenderer = Sprite::create();
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer = Sprite::create();
    _slidBallDisabledRenderer->setVisible(false);
    _slidBallRenderer = Node::create();
    _slidBallRenderer->addChild(_slidBallNormalRenderer);
    _slidBallRenderer->addChild(_slidBallPressedRenderer);
    _slidBallRenderer->addChild(_slidBallDisabledRenderer);
    addProtectedChild(_slidBallRenderer, SLIDBALL_RENDERER_Z, -1);
}

void Slider::loadImage(Node* renderer, bool scale9, const std::string& file, TextureResType type)
{
    loadWidgetImage(renderer, scale9, file, type);
}

void Slider::loadBall(Sprite* renderer, const std::string& file, TextureResType type)
{
    loadWidgetImage(renderer, false, file, type);
}

// An empty name leaves the current texture in place. This also lets setScale9Enabled call here
// with a never-set file and get a blank renderer.
void Slider::loadBarTexture(const std::string& fileName, TextureResType texType)
{
    if (fileName.empty()) return;
    _textureFile = fileName;
    _barTexType = texType;
    loadImage(_barRenderer, _scale9Enabled, fileName, texType);
    // The cast holds only because setScale9Enabled creates Scale9Sprite renderers whenever the
    // flag is on.
    if (_scale9Enabled) static_cast<extension::Scale9Sprite*>(_barRenderer)->setCapInsets(_capInsetsBarRenderer);
    updateChildrenDisplayedRGBA();
    // Only the base bar's texture size feeds the widget's content size; the progress texture does
    // not.
    _barTextureSize = _barRenderer->getContentSize();
    updateContentSizeWithTextureSize(_barTextureSize);
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType texType)
{
    if (fileName.empty()) return;
    _progressBarTextureFile = fileName;
    _progressBarTexType = texType;
    loadImage(_progressBarRenderer, _scale9Enabled, fileName, texType);
    if (_scale9Enabled) {
        static_cast<extension::Scale9Sprite*>(_progressBarRenderer)->setCapInsets(_capInsetsProgressBarRenderer);
    } else {
        // In plain-sprite mode the full texture rect is saved on each load, so setPercent can crop
        // it to a fraction of its width.
        _progressBarTextureRect = static_cast<Sprite*>(_progressBarRenderer)->getTextureRect();
    }
    updateChildrenDisplayedRGBA();
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    _progressBarTextureSize = _progressBarRenderer->getContentSize();
    _progressBarRendererDirty = true;
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType texType)
{
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

// Ball textures are never scale-9 and set no dirty flag, since the ball's size plays no part in
// bar layout.
void Slider::loadSlidBallTextureNormal(const std::string& normal, TextureResType texType)
{
    if (normal.empty()) return;
    _slidBallNormalTextureFile = normal;
    _ballNTexType = texType;
    loadBall(_slidBallNormalRenderer, normal, texType);
    updateChildrenDisplayedRGBA();
}

void Slider::loadSlidBallTexturePressed(const std::string& pressed, TextureResType texType)
{
    if (pressed.empty()) return;
    _slidBallPressedTextureFile = pressed;
    _ballPTexType = texType;
    loadBall(_slidBallPressedRenderer, pressed, texType);
    updateChildrenDisplayedRGBA();
}

void Slider::loadSlidBallTextureDisabled(const std::string& disabled, TextureResType texType)
{
    if (disabled.empty()) return;
    _slidBallDisabledTextureFile = disabled;
    _ballDTexType = texType;
    loadBall(_slidBallDisabledRenderer, disabled, texType);
    updateChildrenDisplayedRGBA();
}

void Slider::setScale9Enabled(bool able)
{
    // Returns early on an unchanged value, so the renderers are not rebuilt needlessly.
    if (_scale9Enabled == able) return;
    _scale9Enabled = able;
    removeProtectedChild(_barRenderer);
    removeProtectedChild(_progressBarRenderer);
    if (_scale9Enabled) {
        _barRenderer = extension::Scale9Sprite::create();
        _progressBarRenderer = extension::Scale9Sprite::create();
    } else {
        _barRenderer = Sprite::create();
        _progressBarRenderer = Sprite::create();
    }
    // Reloads from the stored file names; either reload returns early if its name is empty,
    // leaving that fresh renderer untextured.
    loadBarTexture(_textureFile, _barTexType);
    loadProgressBarTexture(_progressBarTextureFile, _progressBarTexType);
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, BASEBAR_RENDERER_Z, -1);
    addProtectedChild(_progressBarRenderer, PROGRESSBAR_RENDERER_Z, -1);
    // Entering scale-9 forces size adaptation off. ignoreContentAdaptWithSize(false) overwrites
    // _prevIgnoreSize, so the earlier value is restored just after; leaving scale-9 reapplies it.
    if (_scale9Enabled) {
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    setCapInsetsBarRenderer(_capInsetsBarRenderer);
    setCapInsetProgressBarRebderer(_capInsetsProgressBarRenderer);
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::ignoreContentAdaptWithSize(bool ignore)
{
    // In scale-9 mode a request to ignore size is dropped, and only false is accepted and
    // remembered.
    if (!_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

void Slider::setCapInsets(const Rect& capInsets)
{
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRebderer(capInsets);
}

void Slider::setCapInsetsBarRenderer(const Rect& capInsets)
{
    _capInsetsBarRenderer = capInsets;
    if (_scale9Enabled) static_cast<extension::Scale9Sprite*>(_barRenderer)->setCapInsets(capInsets);
}

void Slider::setCapInsetProgressBarRebderer(const Rect& capInsets)
{
    _capInsetsProgressBarRenderer = capInsets;
    if (_scale9Enabled) static_cast<extension::Scale9Sprite*>(_progressBarRenderer)->setCapInsets(capInsets);
}

// Clamps to 0..100 before use. Example: _barLength 200 and percent 25 put the ball at x 50. In
// sprite mode the cropped width is 25% of the progress texture width, and the scale from
// adaptRenderers stretches it. Without a texture, it returns once the ball has moved and the
// percent is stored.
void Slider::setPercent(int percent)
{
    if (percent > 100) percent = 100;
    if (percent < 0) percent = 0;
    _percent = percent;
    const float fraction = percent / 100.0f;
    const float distance = _barLength * fraction;
    _slidBallRenderer->setPosition(Vec2(distance, _contentSize.height / 2.0f));
    if (_scale9Enabled) {
        static_cast<extension::Scale9Sprite*>(_progressBarRenderer)->setPreferredSize(Size(distance, _contentSize.height));
    } else {
        auto* progress = static_cast<Sprite*>(_progressBarRenderer);
        if (!progress->getTexture()) return;
        Rect rect = _progressBarTextureRect;
        rect.size.width = _progressBarTextureSize.width * fraction;
        progress->setTextureRect(rect, progress->isTextureRectRotated(), rect.size);
    }
}

// Only the normal ball sprite's bounds, in its own node space, count as a hit, even while the
// pressed or disabled sprite is the one shown.
bool Slider::hitTest(const Vec2& pt)
{
    const Vec2 local = _slidBallNormalRenderer->convertToNodeSpace(pt);
    const Size ball = _slidBallNormalRenderer->getContentSize();
    return Rect(0, 0, ball.width, ball.height).containsPoint(local);
}

// Example: px 150 over a 200-long bar gives 75. A zero-length bar gives 0, and positions left of
// the bar give negative values.
float Slider::getPercentWithBallPos(float px) const
{
    return _barLength > 0 ? px / _barLength * 100.0f : 0.0f;
}

namespace {
// Percents from positions far outside the bar (or from a zero-length bar) stay in int range.
int percentFrom(float value)
{
    // The negated test also catches NaN. Values in range are truncated, so 42.9 becomes 42.
    if (!(value > 0)) return 0;
    return value >= 100 ? 100 : int(value);
}
} // namespace

// Returns the base Widget result unchanged; the percent jumps to the touch point only when that
// handler set _hitted.
bool Slider::onTouchBegan(Touch* touch, Event* unusedEvent)
{
    const bool pass = Widget::onTouchBegan(touch, unusedEvent);
    if (_hitted) {
        const Vec2 local = convertToNodeSpace(_touchBeganPosition);
        setPercent(percentFrom(getPercentWithBallPos(local.x)));
        percentChangedEvent();
    }
    return pass;
}

// Neither checks _hitted nor calls the base handler, and fires the change event on every move even
// when the percent is unchanged.
void Slider::onTouchMoved(Touch* touch, Event*)
{
    _touchMovePosition = touch->getLocation();
    const Vec2 local = convertToNodeSpace(_touchMovePosition);
    setPercent(percentFrom(getPercentWithBallPos(local.x)));
    percentChangedEvent();
}

void Slider::percentChangedEvent()
{
    // The callback may release the slider (a script removing it): keep it alive until it returns.
    retain();
    if (_eventCallback) _eventCallback(this, EventType::ON_PERCENTAGE_CHANGED);
    release();
}

// Resizing the renderers is deferred: it only marks both dirty for the next adaptRenderers pass.
void Slider::onSizeChanged()
{
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

// The bar goes first because it sets _barLength, which the progress step's setPercent call reads.
void Slider::adaptRenderers()
{
    if (_barRendererAdaptDirty) {
        barRendererScaleChangedWithSize();
        _barRendererAdaptDirty = false;
    }
    if (_progressBarRendererDirty) {
        progressBarRendererScaleChangedWithSize();
        _progressBarRendererDirty = false;
    }
}

// A zero-sized bar texture falls back to scale 1, which avoids dividing by zero.
void Slider::barRendererScaleChangedWithSize()
{
    _barLength = _contentSize.width;
    if (_ignoreSize) {
        _barRenderer->setScale(1.0f);
    } else if (_scale9Enabled) {
        static_cast<extension::Scale9Sprite*>(_barRenderer)->setPreferredSize(_contentSize);
    } else if (_barTextureSize.width > 0 && _barTextureSize.height > 0) {
        _barRenderer->setScaleX(_contentSize.width / _barTextureSize.width);
        _barRenderer->setScaleY(_contentSize.height / _barTextureSize.height);
    } else {
        _barRenderer->setScale(1.0f);
    }
    // Centred in the widget. setPercent is then rerun so the ball and progress match the new
    // _barLength.
    _barRenderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
    setPercent(_percent);
}

void Slider::progressBarRendererScaleChangedWithSize()
{
    // With size ignored, a plain-sprite progress bar is still scaled to the content size, whereas
    // the base bar is reset to scale 1; in scale-9 mode nothing changes here.
    if (_ignoreSize) {
        if (!_scale9Enabled && _progressBarTextureSize.width > 0 && _progressBarTextureSize.height > 0) {
            _progressBarRenderer->setScaleX(_contentSize.width / _progressBarTextureSize.width);
            _progressBarRenderer->setScaleY(_contentSize.height / _progressBarTextureSize.height);
        }
    } else if (_scale9Enabled) {
        static_cast<extension::Scale9Sprite*>(_progressBarRenderer)->setPreferredSize(_contentSize);
    } else if (_progressBarTextureSize.width > 0 && _progressBarTextureSize.height > 0) {
        _progressBarRenderer->setScaleX(_contentSize.width / _progressBarTextureSize.width);
        _progressBarRenderer->setScaleY(_contentSize.height / _progressBarTextureSize.height);
    } else {
        _progressBarRenderer->setScale(1.0f);
    }
    // Placed at the left edge, to match its (0, 0.5) anchor.
    _progressBarRenderer->setPosition(Vec2(0.0f, _contentSize.height / 2.0f));
    setPercent(_percent);
}

void Slider::onPressStateChangedToNormal()
{
    _slidBallNormalRenderer->setVisible(true);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToPressed()
{
    _slidBallNormalRenderer->setVisible(false);
    _slidBallPressedRenderer->setVisible(true);
    _slidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToDisabled()
{
    _slidBallNormalRenderer->setVisible(false);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(true);
}

Widget* Slider::createCloneInstance() { return Slider::create(); }

// A model that is not a Slider is ignored. _prevIgnoreSize is copied first because a switch out of
// scale-9 reapplies it. The textures and insets are then reloaded, and the percent is applied
// after them so the progress crop uses the new texture.
void Slider::copySpecialProperties(Widget* widget)
{
    auto* slider = dynamic_cast<Slider*>(widget);
    if (!slider) return;
    _prevIgnoreSize = slider->_prevIgnoreSize;
    setScale9Enabled(slider->_scale9Enabled);
    loadBarTexture(slider->_textureFile, slider->_barTexType);
    loadProgressBarTexture(slider->_progressBarTextureFile, slider->_progressBarTexType);
    loadSlidBallTextureNormal(slider->_slidBallNormalTextureFile, slider->_ballNTexType);
    loadSlidBallTexturePressed(slider->_slidBallPressedTextureFile, slider->_ballPTexType);
    loadSlidBallTextureDisabled(slider->_slidBallDisabledTextureFile, slider->_ballDTexType);
    setCapInsetsBarRenderer(slider->_capInsetsBarRenderer);
    setCapInsetProgressBarRebderer(slider->_capInsetsProgressBarRenderer);
    setPercent(slider->_percent);
    // The clone shares a copy of the model's callback, so both sliders invoke the same target.
    _eventCallback = slider->_eventCallback;
}

} // namespace ui
} // namespace cocos2d
