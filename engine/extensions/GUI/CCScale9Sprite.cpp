/*
 * Builds a nine-slice node from a texture region and lays it out at any content size. The file,
 * frame and batch-node paths all end in initWithTextureRect, which retains the texture and turns
 * the requested cap insets into clamped internal insets (updateCapInset). It then cuts the image
 * into nine Sprite children (rebuildSlices). Changes to the content size or insets only mark the
 * positions dirty; visit runs updatePositions before drawing, which places and scales the slices,
 * so layout follows the size at draw time. Colour and opacity are passed from this node down to
 * each slice.
 */
#include "extensions/GUI/CCScale9Sprite.h"

#include <algorithm>

#include "2d/CCSprite.h"
#include "2d/CCSpriteBatchNode.h"
#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {
namespace extension {

namespace {
// Shared by the create functions: runs the given init on a new sprite and hands it to the
// autorelease pool when init succeeds; otherwise it deletes the sprite and returns null.
template <typename F>
Scale9Sprite* make(F init)
{
    auto* s = new Scale9Sprite();
    if (init(s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}
} // namespace

Scale9Sprite::Scale9Sprite()
: _texture(nullptr), _spriteFrameRotated(false), _insetLeft(0), _insetTop(0), _insetRight(0), _insetBottom(0),
  _opacityModifyRGB(false), _positionsAreDirty(false)
{
    // All nine slots stay null until rebuildSlices runs; updatePositions and the colour methods
    // skip null slots.
    for (auto& s : _slices) s = nullptr;
}

Scale9Sprite::~Scale9Sprite()
{
    // Only the texture is released here; the slices are protected children and go with the node
    // tree.
    CC_SAFE_RELEASE(_texture);
}

Scale9Sprite* Scale9Sprite::create() { return make([](Scale9Sprite* s) { return s->init(); }); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file)
{
    return make([&](Scale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect)
{
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, rect); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file)
{
    return make([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name)
{
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

bool Scale9Sprite::init()
{
    if (!ProtectedNode::init()) return false;
    // Centred anchor; init paths that reach initWithTextureRect run this again, so the anchor is
    // reset on each re-init.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    // The texture cache loads the file and shares the texture; a null result means the image could
    // not be read, so creation fails.
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    Rect r = rect;
    // A zero rect stands for the whole texture, e.g. a 64x32 image gives the rect (0, 0, 64, 32).
    if (r.equals(Rect::ZERO)) r = Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    return initWithTextureRect(texture, r, false, Vec2::ZERO, r.size, capInsets);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file)
{
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect)
{
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file)
{
    return initWithFile(file, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    // A null frame or a frame without a texture fails here, before any state changes.
    if (!frame || !frame->getTexture()) return false;
    return initWithTextureRect(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
                               frame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    return initWithSpriteFrame(frame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    // An unknown name gives a null frame, which the check in initWithSpriteFrame turns into
    // failure.
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name)
{
    return initWithSpriteFrameName(name, Rect::ZERO);
}

bool Scale9Sprite::initWithTextureRect(Texture2D* texture, const Rect& rect, bool rotated, const Vec2&,
                                       const Size&, const Rect& capInsets)
{
    // A null texture fails after init, before any texture or inset state is replaced.
    if (!init() || !texture) return false;
    // The texture is swapped only when it differs: the new one is retained first, then the old one
    // is released.
    if (texture != _texture) {
        texture->retain();
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    _spriteRect = rect;
    _spriteFrameRotated = rotated;
    // The natural size is the region's size; it also becomes the preferred size and the first
    // content size.
    _originalSize = rect.size;
    _preferredSize = _originalSize;
    _capInsets = capInsets;
    // Premultiplied textures need colour scaled by opacity, so the flag follows the texture.
    _opacityModifyRGB = texture->hasPremultipliedAlpha();
    // Order matters: the slices are cut from the insets that updateCapInset has just derived.
    updateCapInset();
    rebuildSlices();
    // The base setter sets the natural size directly; the slices are placed at the next visit
    // because of the flag below.
    ProtectedNode::setContentSize(_originalSize);
    _positionsAreDirty = true;
    return true;
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, bool rotated, const Rect& capInsets)
{
    return batchnode && updateWithBatchNode(batchnode, rect, rotated, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, const Rect& capInsets)
{
    return initWithBatchNode(batchnode, rect, false, capInsets);
}

bool Scale9Sprite::updateWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, bool rotated, const Rect& capInsets)
{
    // A null batch node, or one without a texture, fails before anything changes.
    Texture2D* texture = batchnode ? batchnode->getTexture() : nullptr;
    if (!texture) return false;
    Rect r = rect;
    if (r.equals(Rect::ZERO)) r = Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    // A sprite that already had a texture also had a chosen size, which re-initialising would
    // reset to the region's size. The size is saved here and restored afterwards; on first use the
    // region's size stays.
    Size keep = _contentSize;
    bool hadSize = _texture != nullptr;
    if (!initWithTextureRect(texture, r, rotated, Vec2::ZERO, r.size, capInsets)) return false;
    if (hadSize) setContentSize(keep);
    return true;
}

Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets)
{
    auto* s = new Scale9Sprite();
    // The copy shares the texture and region but gets its own insets; with no texture there is
    // nothing to copy, so the result is null.
    if (_texture && s->initWithTextureRect(_texture, _spriteRect, _spriteFrameRotated, Vec2::ZERO, _originalSize, capInsets)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame || !frame->getTexture()) return;
    // The current cap insets are reapplied to the new image. The size chosen before survives
    // unless its width or height is zero.
    Size keep = _preferredSize;
    initWithTextureRect(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
                        frame->getOriginalSize(), _capInsets);
    if (keep.width > 0 && keep.height > 0) setContentSize(keep);
}

void Scale9Sprite::updateCapInset()
{
    const float w = _originalSize.width, h = _originalSize.height;
    // Zero insets mean the middle third each way: a 90x60 image gets the centre (30, 20, 30, 20),
    // so the left and right borders are 30 wide and the top and bottom 20 tall.
    if (_capInsets.equals(Rect::ZERO)) {
        _capInsetsInternal = Rect(w / 3, h / 3, w / 3, h / 3);
    } else {
        // Keep the centre inside the image.
        float x = std::min(std::max(0.0f, _capInsets.origin.x), w);
        float y = std::min(std::max(0.0f, _capInsets.origin.y), h);
        _capInsetsInternal = Rect(x, y, std::min(std::max(0.0f, _capInsets.size.width), w - x),
                                  std::min(std::max(0.0f, _capInsets.size.height), h - y));
    }
    // The origin's y is the top border, since texture rows run downwards; right and bottom are
    // what remains, e.g. 100 - 10 - 50 = 40.
    _insetLeft = _capInsetsInternal.origin.x;
    _insetTop = _capInsetsInternal.origin.y;
    _insetRight = w - _insetLeft - _capInsetsInternal.size.width;
    _insetBottom = h - _insetTop - _capInsetsInternal.size.height;
}

void Scale9Sprite::rebuildSlices()
{
    // Old slices are removed with cleanup before new ones are cut, so no stale sprite stays
    // attached.
    for (auto& s : _slices) {
        if (s) removeProtectedChild(s, true);
        s = nullptr;
    }
    // Columns run left to right and rows top to bottom, matching the texture's downward y; fx and
    // fy are the running offsets of each cell inside the region.
    const float cols[3] = {_insetLeft, _capInsetsInternal.size.width, _insetRight};
    const float rows[3] = {_insetTop, _capInsetsInternal.size.height, _insetBottom};
    const float H = _originalSize.height;
    float fy = 0;
    for (int r = 0; r < 3; ++r) {
        float fx = 0;
        for (int c = 0; c < 3; ++c) {
            Rect sub;
            // For a rotated region the top row lies at the right of the stored area: with H 60 and
            // a top row 20 tall, the first cell starts 40 points right of the region's origin.
            if (_spriteFrameRotated) {
                // Stored turned clockwise: frame point (u, v from the top) is at texture (H - v, u).
                sub = Rect(_spriteRect.origin.x + H - fy - rows[r], _spriteRect.origin.y + fx, cols[c], rows[r]);
            } else {
                sub = Rect(_spriteRect.origin.x + fx, _spriteRect.origin.y + fy, cols[c], rows[r]);
            }
            // A cell of zero width or height is still created but hidden, so the nine indices keep
            // their places.
            Sprite* s = Sprite::createWithTexture(_texture, sub, _spriteFrameRotated);
            if (s) {
                s->setAnchorPoint(Vec2::ZERO);
                s->setVisible(cols[c] > 0 && rows[r] > 0);
                addProtectedChild(s);
            }
            // Index r * 3 + c gives the order listed in the header, top-left first.
            _slices[r * 3 + c] = s;
            fx += cols[c];
        }
        fy += rows[r];
    }
    // New sprites start at full colour and opacity. Passing the parent's displayed values, or
    // white and 255 when not cascading or without a parent, brings them in line with this node.
    updateDisplayedColor(_parent && _cascadeColorEnabled ? _parent->getDisplayedColor() : Color3B::WHITE);
    updateDisplayedOpacity(_parent && _cascadeOpacityEnabled ? _parent->getDisplayedOpacity() : 255);
}

void Scale9Sprite::updatePositions()
{
    _positionsAreDirty = false;
    // Without a centre slice nothing has been cut yet.
    if (!_slices[4]) return;
    const Size size = _contentSize;
    const float left = _insetLeft, right = _insetRight, top = _insetTop, bottom = _insetBottom;
    // When the content is smaller than the corners, the corners shrink to fit.
    float cornerScaleX = 1, cornerScaleY = 1;
    // The corners shrink evenly when the content is narrower than the two borders: with borders of
    // 30 + 30 and width 40, the scale is 40 / 60 and the centre gets width 0.
    if (left + right > size.width && left + right > 0) cornerScaleX = size.width / (left + right);
    if (top + bottom > size.height && top + bottom > 0) cornerScaleY = size.height / (top + bottom);
    const float sizableW = std::max(0.0f, size.width - (left + right) * cornerScaleX);
    const float sizableH = std::max(0.0f, size.height - (top + bottom) * cornerScaleY);
    const float cw = _capInsetsInternal.size.width, ch = _capInsetsInternal.size.height;
    // The centre stretches over the room left between the borders: width 150 with 30-point borders
    // and a 30-wide centre leaves 90, a scale of 3, and columns at x 0, 30 and 120. A centre of
    // zero width gets scale 0.
    const float scaleX = cw > 0 ? sizableW / cw : 0;
    const float scaleY = ch > 0 ? sizableH / ch : 0;
    const float xs[3] = {0, left * cornerScaleX, left * cornerScaleX + sizableW};
    // Node y runs upwards, so the top row sits highest, above the bottom border and the stretched
    // centre.
    const float ys[3] = {bottom * cornerScaleY + sizableH, bottom * cornerScaleY, 0};  // rows from the top
    const float sx[3] = {cornerScaleX, scaleX, cornerScaleX};
    const float sy[3] = {cornerScaleY, scaleY, cornerScaleY};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            Sprite* s = _slices[r * 3 + c];
            if (!s) continue;
            // The anchor is zero, so these are the bottom-left corners of the cells.
            s->setPosition(Vec2(xs[c], ys[r]));
            s->setScale(sx[c], sy[r]);
        }
}

void Scale9Sprite::setContentSize(const Size& size)
{
    // Each size change is recorded as the preferred size and only marks the layout dirty; the
    // slices move at the next visit.
    ProtectedNode::setContentSize(size);
    _preferredSize = size;
    _positionsAreDirty = true;
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    setContentSize(size);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    // Without a texture there is nothing to cut, so only the requested rectangle is stored.
    if (!_texture) {
        _capInsets = capInsets;
        return;
    }
    // The current size is kept so that the recut slices are laid out at that same size at the next
    // visit.
    Size keep = _contentSize;
    _capInsets = capInsets;
    updateCapInset();
    rebuildSlices();
    setContentSize(keep);
}

// Each side setter keeps the opposite border and moves the centre's edge: for width 90 with left
// 30 and right 30, setInsetLeft(10) gives the centre (10, top, 50, height). updateCapInset then
// clamps the result.
void Scale9Sprite::setInsetLeft(float v) { setCapInsets(Rect(v, _insetTop, _originalSize.width - v - _insetRight, _capInsetsInternal.size.height)); }
void Scale9Sprite::setInsetTop(float v) { setCapInsets(Rect(_insetLeft, v, _capInsetsInternal.size.width, _originalSize.height - v - _insetBottom)); }
void Scale9Sprite::setInsetRight(float v) { setCapInsets(Rect(_insetLeft, _insetTop, _originalSize.width - _insetLeft - v, _capInsetsInternal.size.height)); }
void Scale9Sprite::setInsetBottom(float v) { setCapInsets(Rect(_insetLeft, _insetTop, _capInsetsInternal.size.width, _originalSize.height - _insetTop - v)); }

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Layout runs lazily, just before the slices are visited, so several changes in one frame cost
    // one layout.
    if (_positionsAreDirty) updatePositions();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

void Scale9Sprite::setOpacityModifyRGB(bool value)
{
    _opacityModifyRGB = value;
    // Applied to the slices that exist now; the flag itself is what isOpacityModifyRGB returns.
    for (auto* s : _slices)
        if (s) s->setOpacityModifyRGB(value);
}

void Scale9Sprite::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // The base works out this node's displayed opacity, and each slice then receives that value as
    // its parent's.
    ProtectedNode::updateDisplayedOpacity(parentOpacity);
    for (auto* s : _slices)
        if (s) s->updateDisplayedOpacity(_displayedOpacity);
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor)
{
    // Same pattern for colour: each slice is tinted by this node's displayed colour.
    ProtectedNode::updateDisplayedColor(parentColor);
    for (auto* s : _slices)
        if (s) s->updateDisplayedColor(_displayedColor);
}

} // namespace extension
} // namespace cocos2d
