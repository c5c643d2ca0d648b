/*
 * Sprite keeps one textured quad, _quad, and builds it in setTextureRect: vertex positions come
 * from the rectangle, the untrimmed size, the frame offset and the flips, texture coordinates from
 * setTextureCoords and colours from updateColor. Every init path ends in initWithTexture(texture,
 * rect, rotated), which resets state, picks the shader and calls setTexture before setTextureRect.
 * draw queues _quad as a single QuadCommand unless it is empty or culled. With a batch node the
 * sprite also shares that node's TextureAtlas: _dirty marks that the atlas copy must be rewritten,
 * updateTransform writes it in the batch node's space at _atlasIndex, and the child overrides keep
 * the batch node's record in step.
 */
#include "2d/CCSprite.h"

#include <cstring>

#include "2d/CCAnimationCache.h"
#include "2d/CCSpriteBatchNode.h"
#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "base/CCDirector.h"
#include "platform/CCImage.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureAtlas.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

// The cache is asked first under a fixed key, so the image is built only once. On a miss a 2x2
// image is made from the 16 bytes (four per pixel) and added under that key. The local Image
// reference is released either way, and a failed initWithRawData returns null.
Texture2D* getWhiteTexture()
{
    static const char* kKey = "/cc_2x2_white_image";
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* t = cache->getTextureForKey(kKey)) return t;
    static const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                            255, 255, 255, 255, 255, 255, 255, 255};
    Image* image = new Image();
    Texture2D* t = nullptr;
    if (image->initWithRawData(white, sizeof white, 2, 2, 8, true)) t = cache->addImage(image, kKey);
    image->release();
    return t;
}

// Each factory follows one pattern: a sprite whose init succeeds is autoreleased and returned, and
// one whose init fails is deleted and null is returned.
Sprite* Sprite::create()
{
    auto* s = new Sprite();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& filename)
{
    auto* s = new Sprite();
    if (s->initWithFile(filename)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    auto* s = new Sprite();
    if (s->initWithFile(filename, rect)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    auto* s = new Sprite();
    if (s->initWithTexture(texture)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    auto* s = new Sprite();
    if (s->initWithTexture(texture, rect, rotated)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    auto* s = new Sprite();
    // A null frame is refused here before any init runs; the unused sprite is still deleted.
    if (spriteFrame && s->initWithSpriteFrame(spriteFrame)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Sprite: invalid sprite frame name \"%s\"", spriteFrameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

// A new sprite has no texture, batch node or atlas, has atlas index INDEX_NOT_INITIALIZED and
// holds a value-initialised quad; the init methods fill in the rest.
Sprite::Sprite()
: _texture(nullptr), _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED), _batchNode(nullptr), _textureAtlas(nullptr),
  _atlasIndex(INDEX_NOT_INITIALIZED), _shouldBeHidden(false), _rectRotated(false), _opacityModifyRGB(true),
  _flippedX(false), _flippedY(false), _dirty(false)
{
    _quad = V3F_C4B_T2F_Quad();
}

Sprite::~Sprite()
{
    // Still recorded in a batch node's atlas (it was never removed from it): leave it now.
    if (_batchNode) _batchNode->removeSpriteFromAtlas(this);
    // These release the references taken by setTextureAtlas and setTexture.
    CC_SAFE_RELEASE(_textureAtlas);
    CC_SAFE_RELEASE(_texture);
}

bool Sprite::init()
{
    // A null texture becomes the white texture in setTexture, but the rectangle is zero-sized, so
    // draw skips the sprite until a rectangle is set.
    return initWithTexture(nullptr, Rect::ZERO);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    // Only this overload refuses a null texture; the rectangle covers the texture's whole content
    // size.
    if (!texture) return false;
    Rect rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    // Any batch node is left first, which clears the atlas and the atlas index. Then the flags,
    // anchor, offset and quad are put back to their defaults.
    if (!Node::init()) return false;
    setBatchNode(nullptr);
    _dirty = false;
    _opacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _flippedX = _flippedY = false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _offsetPosition = Vec2::ZERO;
    _quad = V3F_C4B_T2F_Quad();
    Color4B white(255, 255, 255, 255);
    // Vertex colours start white; setTextureRect ends in updateColor, which replaces them with the
    // displayed colour.
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = white;
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    // setTexture must come first: setTextureCoords reads the texture's pixel size, and
    // setTexture's blend update may reset whether colours are multiplied by opacity.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame) return false;
    // The frame's rectangle sizes the sprite at first; setSpriteFrame then applies the frame's
    // offset, rotation and untrimmed size. It runs even when init fails, and the init result is
    // what gets returned.
    bool ok = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect());
    setSpriteFrame(spriteFrame);
    return ok;
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    return frame && initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& filename)
{
    // An empty name or an image that does not load fails; otherwise the rectangle covers the whole
    // texture.
    if (filename.empty()) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    Rect rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    return initWithTexture(texture, rect);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    if (filename.empty()) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture && initWithTexture(texture, rect);
}

void Sprite::setTexture(const std::string& filename)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    setTexture(texture);
    Rect rect;
    // The rectangle takes the loaded texture's content size; when loading fails, setTexture falls
    // back to the white texture.
    if (texture) rect.size = texture->getContentSize();
    setTextureRect(rect);
}

void Sprite::setTexture(Texture2D* texture)
{
    // A null texture draws white. The new texture is retained before the old one is released, and
    // the blend function is recomputed only on a real change.
    if (!texture) texture = getWhiteTexture();
    if (_texture != texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
        updateBlendFunc();
    }
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

// The quad is the rectangle placed inside the untrimmed content size: centred, then shifted by the
// frame's offset, which is mirrored on each flipped axis. Example: content 100x80, rectangle
// 60x40, offset (5,-3), no flip gives _offsetPosition = (5 + 20, -3 + 20) = (25, 17), so the quad
// spans (25,17) to (85,57).
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    // This is set before setTextureCoords, which reads it.
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relativeOffset.x = -relativeOffset.x;
    if (_flippedY) relativeOffset.y = -relativeOffset.y;
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2;

    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
    // The quad's box has changed, so the culling memo is told to forget.
    _culling.forget();
    // The atlas copy is rewritten at the next updateTransform.
    if (_textureAtlas) _dirty = true;
    // updateColor rewrites the vertex colours, and the atlas copy too when the index is in range.
    updateColor();
}

// Texture coordinates are the rectangle, scaled from points to pixels, divided by the texture's
// pixel size. Example: a 256x256-pixel texture, content scale 2 and rectangle (10,20,30,40) give
// pixels (20,40,60,80), so left = 20/256, right = 80/256, top = 40/256 and bottom = 120/256.
// Without a texture of positive size, the coordinates stay as they were.
void Sprite::setTextureCoords(Rect rect)
{
    Texture2D* tex = _texture;
    if (!tex || tex->getPixelsWide() <= 0 || tex->getPixelsHigh() <= 0) return;
    const float atlasWidth = float(tex->getPixelsWide());
    const float atlasHeight = float(tex->getPixelsHigh());
    // The rectangle is in points; the texture is sampled in pixels.
    const float scale = Director::contentScaleFactor();
    rect = Rect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale, rect.size.height * scale);
    float left, right, top, bottom;
    // A rotated frame's width runs along the texture's vertical axis, so width and height swap
    // extents. A flip on X therefore swaps top and bottom, and a flip on Y swaps left and right.
    if (_rectRotated) {
        // Stored turned 90 degrees clockwise: the frame's width runs down the texture.
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = Tex2F(left, top);
        _quad.br.texCoords = Tex2F(left, bottom);
        _quad.tl.texCoords = Tex2F(right, top);
        _quad.tr.texCoords = Tex2F(right, bottom);
    } else {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        // Texture v grows downward from the rectangle's origin, so the quad's bottom vertices take
        // bottom.
        _quad.bl.texCoords = Tex2F(left, bottom);
        _quad.br.texCoords = Tex2F(right, bottom);
        _quad.tl.texCoords = Tex2F(left, top);
        _quad.tr.texCoords = Tex2F(right, top);
    }
}

void Sprite::setSpriteFrame(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (frame) setSpriteFrame(frame);
    else log("Sprite: invalid sprite frame name \"%s\"", spriteFrameName.c_str());
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    // A null frame is ignored. The offset is stored before setTextureRect, which reads it, and the
    // content size becomes the frame's original (untrimmed) size.
    if (!frame) return;
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    if (texture != _texture) setTexture(texture);
    _rectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), _rectRotated, frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (!frame) return false;
    Rect r = frame->getRect();
    // A frame counts as displayed when rectangle, texture and offset all match; rotation and
    // original size are not compared.
    return r.equals(_rect) && frame->getTexture() == _texture && frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    // The sprite keeps points and the frame takes pixels, so each value is multiplied by the
    // content scale factor: a factor of 2 turns a 30-point width into 60.
    const float f = Director::contentScaleFactor();
    return SpriteFrame::createWithTexture(
        _texture, Rect(_rect.origin.x * f, _rect.origin.y * f, _rect.size.width * f, _rect.size.height * f),
        _rectRotated, _unflippedOffsetPositionFromCenter * f, _contentSize * f);
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex)
{
    Animation* a = AnimationCache::getInstance()->getAnimation(animationName);
    // An unknown animation, or an index outside 0..frames-1, changes nothing.
    if (!a || frameIndex < 0 || frameIndex >= a->getFrames().size()) return;
    setSpriteFrame(a->getFrames().at(frameIndex)->getSpriteFrame());
}

void Sprite::setFlippedX(bool flippedX)
{
    // A flip rebuilds positions and coordinates from the current rectangle and content size, since
    // both depend on the flip.
    if (_flippedX != flippedX) {
        _flippedX = flippedX;
        setTextureRect(_rect, _rectRotated, _contentSize);
    }
}

void Sprite::setFlippedY(bool flippedY)
{
    if (_flippedY != flippedY) {
        _flippedY = flippedY;
        setTextureRect(_rect, _rectRotated, _contentSize);
    }
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    if (_opacityModifyRGB != modify) {
        _opacityModifyRGB = modify;
        updateColor();
    }
}

void Sprite::updateColor()
{
    // With opacityModifyRGB, each channel is multiplied by opacity/255 in integers: red 200 at
    // opacity 128 gives 200*128/255 = 100.
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        color.r = GLubyte(color.r * _displayedOpacity / 255);
        color.g = GLubyte(color.g * _displayedOpacity / 255);
        color.b = GLubyte(color.b * _displayedOpacity / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
    // The atlas copy takes the new colour at once.
    if (_textureAtlas && _atlasIndex >= 0 && _atlasIndex < _textureAtlas->getTotalQuads()) {
        V3F_C4B_T2F_Quad& q = _textureAtlas->getQuads()[_atlasIndex];
        q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = color;
    }
}

void Sprite::updateBlendFunc()
{
    // A texture without premultiplied alpha, or no texture, gets non-premultiplied blending and
    // unscaled colours; setOpacityModifyRGB recolours only if the setting changes.
    if (!_texture || !_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    } else {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    }
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // A missing texture or shader, or an empty rectangle, queues nothing.
    if (!_texture || !_glProgram || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    // Off screen: nothing to queue. The quad's own box decides, as it may reach beyond the
    // content size (a content size set by hand).
    if (!_culling.mayShow(renderer, transform, (flags & FLAGS_DIRTY_MASK) != 0, _quad)) return;
    // There is one command per sprite; it points at the member _quad, which the renderer reads
    // after draw returns.
    _quadCommand.init(_globalZOrder, _texture->getName(), _glProgram, _blendFunc, &_quad, 1, transform);
    _quadCommand.setGLProgramState(getGLProgramStateWithValues());
    renderer->addCommand(&_quadCommand);
}

void Sprite::setBatchNode(SpriteBatchNode* batchNode)
{
    // Links change only when the batch node changes: the old node unlinks the sprite, dropping its
    // quad, and the new node links it.
    if (_batchNode != batchNode) {
        if (_batchNode) _batchNode->unlinkSprite(this);
        if (batchNode) batchNode->linkSprite(this);
    }
    _batchNode = batchNode;
    // Leaving clears the atlas, the index and the dirty flag. Joining restarts the batch transform
    // at identity and takes the batch node's atlas, leaving the index to the caller.
    if (!batchNode) {
        _atlasIndex = INDEX_NOT_INITIALIZED;
        setTextureAtlas(nullptr);
        _dirty = false;
    } else {
        _transformToBatch = Mat4::IDENTITY;
        setTextureAtlas(batchNode->getTextureAtlas());
    }
}

void Sprite::setTextureAtlas(TextureAtlas* textureAtlas)
{
    // The same atlas changes nothing; otherwise the new atlas is retained before the old one is
    // released.
    if (textureAtlas == _textureAtlas) return;
    CC_SAFE_RETAIN(textureAtlas);
    CC_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = textureAtlas;
}

void Sprite::setDirtyRecursively(bool dirty)
{
    _dirty = dirty;
    for (Node* child : _children)
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setDirtyRecursively(dirty);
}

// Each vertex goes through the 2D part of the column-major matrix (m[0], m[1], m[4], m[5] and the
// translation m[12], m[13]), and z becomes _positionZ. Example: a pure translation by (10,5) moves
// vertex (1,2) to (11,7).
V3F_C4B_T2F_Quad Sprite::quadInBatch() const
{
    V3F_C4B_T2F_Quad q = _quad;
    const float* m = _transformToBatch.m;
    for (V3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        const float x = v->vertices.x, y = v->vertices.y;
        v->vertices = Vec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], _positionZ);
    }
    return q;
}

void Sprite::updateTransform()
{
    // Only a sprite in an atlas that was marked dirty, or whose transform changed, writes
    // anything.
    if (_textureAtlas && (_dirty || _transformUpdated)) {
        auto* parentSprite = dynamic_cast<Sprite*>(_parent);
        // A parent sprite in the same batch node contributes its own batch transform, so the
        // child's quad is placed relative to the batch node.
        const bool parentInBatch = parentSprite && _batchNode && parentSprite->_batchNode == _batchNode;
        V3F_C4B_T2F_Quad q = _quad;
        // A hidden parent in the batch hides the child's quad too.
        if (!_visible || (parentInBatch && parentSprite->_shouldBeHidden)) {
            // Hidden: a quad of one point draws nothing.
            q.bl.vertices = q.br.vertices = q.tl.vertices = q.tr.vertices = Vec3::ZERO;
            _shouldBeHidden = true;
        } else {
            _shouldBeHidden = false;
            _transformToBatch =
                parentInBatch ? parentSprite->_transformToBatch * getNodeToParentTransform() : getNodeToParentTransform();
            q = quadInBatch();
        }
        // A sprite without an atlas index keeps its computed transform but writes no quad.
        if (_atlasIndex != INDEX_NOT_INITIALIZED) _textureAtlas->updateQuad(&q, _atlasIndex);
        _dirty = false;
        // The children's quads hang on this one.
        for (Node* child : _children)
            if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setDirtyRecursively(true);
    }
    Node::updateTransform();
}

void Sprite::addChild(Node* child, int zOrder, int tag)
{
    Node::addChild(child, zOrder, tag);
    // getParent is checked because Node::addChild may not have attached the child. When it did, a
    // sprite child gets quads for itself and its sprite descendants.
    if (_batchNode && child && child->getParent() == this)
        if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->appendChild(sprite);
}

void Sprite::addChild(Node* child, int zOrder, const std::string& name)
{
    Node::addChild(child, zOrder, name);
    if (_batchNode && child && child->getParent() == this)
        if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->appendChild(sprite);
}

void Sprite::removeChild(Node* child, bool cleanup)
{
    // Quads are removed before Node::removeChild detaches the child, while the parent check still
    // holds.
    if (_batchNode && child && child->getParent() == this)
        if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup)
{
    // Each sprite child's quad, and those of its descendants, leave the atlas first.
    if (_batchNode)
        for (Node* child : _children)
            if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int zOrder)
{
    Node::reorderChild(child, zOrder);
    // The batch node's atlas order is re-sorted at its next sortAllChildren.
    if (_batchNode) _batchNode->reorderBatch(true);
}

void Sprite::setVisible(bool visible)
{
    Node::setVisible(visible);
    // Visibility reaches the quads at the next updateTransform, for children too, since a hidden
    // parent hides them.
    if (_batchNode) setDirtyRecursively(true);
}

std::string Sprite::getDescription() const
{
    char buf[96];
    // Texture id 0 is written when there is no texture.
    snprintf(buf, sizeof buf, "<Sprite | Tag = %d, TextureID = %u>", _tag, _texture ? _texture->getName() : 0u);
    return buf;
}

} // namespace cocos2d
