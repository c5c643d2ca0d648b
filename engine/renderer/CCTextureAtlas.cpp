/*
 * Keeps a fixed-capacity array of quads tied to one retained texture and draws a leading range of
 * it. The editing methods validate their indices through check, which logs and refuses
 * out-of-range calls. They then shift quads with standard algorithms and raise the dirty flag,
 * while _totalQuads marks how many leading slots are in use. Drawing has two paths. When the
 * renderer is already running, it emits the quads at once as triangles. Otherwise it copies them
 * into a command kept in _queued, and a later frame's draw clears that storage.
 */
#include "renderer/CCTextureAtlas.h"

#include <algorithm>
#include <cstdio>

#include "base/CCDirector.h"
#include "base/ccMacros.h"
#include "platform/CCGLContext.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCPrimitiveDraw.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

// The atlas comes back autoreleased, so a caller that keeps it must retain it. When init fails,
// the object is deleted outright and null is returned.
TextureAtlas* TextureAtlas::create(const std::string& file, ssize_t capacity)
{
    auto* atlas = new TextureAtlas();
    if (atlas->initWithFile(file, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, ssize_t capacity)
{
    auto* atlas = new TextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

TextureAtlas::TextureAtlas() : _totalQuads(0), _texture(nullptr), _dirty(false), _queuedFrame(0) {}

TextureAtlas::~TextureAtlas()
{
    // Drops the reference that setTexture took.
    CC_SAFE_RELEASE(_texture);
}

// Returns ok unchanged, so callers can write if (!check(...)) return. The log line names the
// method along with the current count and capacity.
bool TextureAtlas::check(bool ok, const char* method) const
{
    if (!ok) log("TextureAtlas::%s: index or count out of range (%zd quads in use, capacity %zd)", method,
                 _totalQuads, getCapacity());
    return ok;
}

bool TextureAtlas::initWithFile(const std::string& file, ssize_t capacity)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("TextureAtlas: could not open file: %s", file.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity)
{
    // The range is checked before assign, so an oversized request allocates nothing. It uses the
    // same bounds as resizeCapacity.
    if (capacity < 0 || capacity > kMaxCapacity) {
        log("TextureAtlas: a capacity of %zd quads is invalid (0 to %zd)", capacity, kMaxCapacity);
        return false;
    }
    setTexture(texture);
    // Every slot is reset and the in-use count goes to zero, so re-initializing an atlas discards
    // all of its quads.
    _quads.assign(size_t(capacity), V3F_C4B_T2F_Quad());
    _totalQuads = 0;
    _dirty = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture)
{
    if (texture == _texture) return;
    // The new texture is retained before the old one is released. Passing in a texture whose last
    // reference belongs to this atlas therefore cannot free it midway.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

V3F_C4B_T2F_Quad* TextureAtlas::getQuads()
{
    // Handing out a mutable pointer marks the atlas dirty at once, because writes made through
    // that pointer are not visible to the atlas.
    _dirty = true;
    return _quads.data();
}

std::string TextureAtlas::getDescription() const
{
    char buf[64];
    // snprintf cuts the text to fit the 64-byte buffer.
    std::snprintf(buf, sizeof buf, "<TextureAtlas | totalQuads = %zd>", _totalQuads);
    return buf;
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index)
{
    if (!quad || !check(index >= 0 && index < getCapacity(), "updateQuad")) return;
    // Writing past the in-use range extends it. With 3 quads in use, updating index 7 leaves 8 in
    // use, and slots 3 to 6 keep whatever they held.
    _totalQuads = std::max(index + 1, _totalQuads);
    _quads[size_t(index)] = *quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index)
{
    insertQuads(quad, index, 1);
}

void TextureAtlas::insertQuads(const V3F_C4B_T2F_Quad* quads, ssize_t index, ssize_t amount)
{
    if (!quads) return;
    // An index past the quads in use is allowed (the slots between keep what they hold), as long
    // as everything stays inside the array.
    if (!check(index >= 0 && amount >= 0 && index + amount <= getCapacity() && _totalQuads + amount <= getCapacity(),
               "insertQuads"))
        return;
    // The quads from index to the old end move up by amount, all of them.
    if (index < _totalQuads)
        std::copy_backward(_quads.begin() + index, _quads.begin() + _totalQuads, _quads.begin() + _totalQuads + amount);
    // With 5 in use, inserting 3 at index 2 proceeds in two steps. First copy_backward moves old
    // quads 2..4 to 5..7; it copes with the upward overlap. Then the new quads are written at
    // 2..4, leaving 8 in use.
    std::copy(quads, quads + amount, _quads.begin() + index);
    _totalQuads += amount;
    _dirty = true;
}

void TextureAtlas::insertQuadFromIndex(ssize_t fromIndex, ssize_t newIndex)
{
    if (!check(fromIndex >= 0 && fromIndex < _totalQuads && newIndex >= 0 && newIndex < _totalQuads,
               "insertQuadFromIndex"))
        return;
    // Reuses the block move with a block of one.
    moveQuadsFromIndex(fromIndex, 1, newIndex);
}

void TextureAtlas::removeQuadAtIndex(ssize_t index)
{
    removeQuadsAtIndex(index, 1);
}

void TextureAtlas::removeQuadsAtIndex(ssize_t index, ssize_t amount)
{
    if (!check(index >= 0 && amount >= 0 && index + amount <= _totalQuads, "removeQuadsAtIndex")) return;
    // The quads after the removed block slide down over it. Removing 2 at index 1 of 5 moves quads
    // 3 and 4 into slots 1 and 2, while slots 3 and 4 keep their old copies beyond the new count.
    std::copy(_quads.begin() + index + amount, _quads.begin() + _totalQuads, _quads.begin() + index);
    _totalQuads -= amount;
    _dirty = true;
}

void TextureAtlas::removeAllQuads()
{
    // Only the count is reset. The slots keep their contents, and capacity stays the same.
    _totalQuads = 0;
}

bool TextureAtlas::resizeCapacity(ssize_t capacity)
{
    if (capacity < 0 || capacity > kMaxCapacity) {
        log("TextureAtlas::resizeCapacity: a capacity of %zd quads is out of range (0 to %zd)", capacity, kMaxCapacity);
        return false;
    }
    // An unchanged capacity returns true and leaves the dirty flag alone.
    if (capacity == getCapacity()) return true;
    _quads.resize(size_t(capacity), V3F_C4B_T2F_Quad());
    // Shrinking to capacity 4 while 6 are in use leaves 4 in use.
    _totalQuads = std::min(_totalQuads, capacity);
    _dirty = true;
    return true;
}

void TextureAtlas::increaseTotalQuadsWith(ssize_t amount)
{
    if (!check(amount >= 0 && _totalQuads + amount <= getCapacity(), "increaseTotalQuadsWith")) return;
    // Nothing is written; the slots are counted just as they stand.
    _totalQuads += amount;
}

void TextureAtlas::moveQuadsFromIndex(ssize_t oldIndex, ssize_t amount, ssize_t newIndex)
{
    if (!check(oldIndex >= 0 && amount >= 0 && newIndex >= 0 && oldIndex + amount <= _totalQuads &&
                   newIndex + amount <= _totalQuads,
               "moveQuadsFromIndex"))
        return;
    if (oldIndex == newIndex || amount == 0) return;
    // The block [oldIndex, oldIndex + amount) ends up at newIndex; what lay between the two places
    // closes up behind it, in order.
    auto first = _quads.begin();
    // Case new < old: with old 5, amount 2, new 1, quads 5 and 6 land at 1 and 2, and quads 1..4
    // shift to 3..6. Case new > old: with old 1, amount 2, new 4, the rotate spans 1..5, so quads
    // 3..5 drop to 1..3 and the block lands at 4 and 5.
    if (newIndex < oldIndex)
        std::rotate(first + newIndex, first + oldIndex, first + oldIndex + amount);
    else
        std::rotate(first + oldIndex, first + oldIndex + amount, first + newIndex + amount);
    _dirty = true;
}

void TextureAtlas::moveQuadsFromIndex(ssize_t index, ssize_t newIndex)
{
    // Only the destination end is bounded, and by capacity, so the copied range may reach past the
    // in-use count. _totalQuads itself never changes here.
    if (!check(index >= 0 && newIndex >= 0 && index <= _totalQuads && newIndex + (_totalQuads - index) <= getCapacity(),
               "moveQuadsFromIndex"))
        return;
    // The range is copied out first because source and destination can overlap in either
    // direction.
    std::vector<V3F_C4B_T2F_Quad> moving(_quads.begin() + index, _quads.begin() + _totalQuads);
    std::copy(moving.begin(), moving.end(), _quads.begin() + newIndex);
    _dirty = true;
}

void TextureAtlas::fillWithEmptyQuadsFromIndex(ssize_t index, ssize_t amount)
{
    if (!check(index >= 0 && amount >= 0 && index + amount <= getCapacity(), "fillWithEmptyQuadsFromIndex")) return;
    // The slots are overwritten with value-initialized quads, and the in-use count is left as is.
    std::fill(_quads.begin() + index, _quads.begin() + index + amount, V3F_C4B_T2F_Quad());
    _dirty = true;
}

void TextureAtlas::drawQuads()
{
    drawNumberOfQuads(_totalQuads, 0);
}

void TextureAtlas::drawNumberOfQuads(ssize_t count)
{
    drawNumberOfQuads(count, 0);
}

void TextureAtlas::drawNumberOfQuads(ssize_t count, ssize_t start)
{
    // The range is checked against capacity rather than the in-use count, so slots past
    // _totalQuads can be drawn.
    if (!check(count >= 0 && start >= 0 && start + count <= getCapacity(), "drawNumberOfQuads")) return;
    // An empty range or a missing texture produces neither a draw nor a queued command.
    if (count == 0 || !_texture) return;
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    const Mat4 modelView = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // The blend follows the texture's premultiplied-alpha flag.
    const BlendFunc blend =
        _texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    const V3F_C4B_T2F_Quad* quads = _quads.data() + start;
    if (!renderer || renderer->isRendering()) {
        // Already inside the renderer's run: this is the drawing order.
        if (!isGLContextAvailable()) return;
        // Six vertices a quad, in calls of at most the renderer's limit.
        constexpr ssize_t kQuadsPerCall = ssize_t(Renderer::kMaxVerticesPerDraw / 6);
        std::vector<V3F_C4B_T2F> triangles;
        triangles.reserve(size_t(std::min(count, kQuadsPerCall)) * 6);
        for (ssize_t first = 0; first < count; first += kQuadsPerCall) {
            const ssize_t end = std::min(count, first + kQuadsPerCall);
            triangles.clear();
            for (ssize_t i = first; i < end; ++i) {
                const V3F_C4B_T2F_Quad& q = quads[i];
                // Each quad becomes two triangles, tl-bl-tr and br-tr-bl, which share the tr-bl
                // diagonal.
                for (const V3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br, &q.tr, &q.bl}) triangles.push_back(*v);
            }
            PrimitiveDraw::texturedVertices(modelView, triangles.data(), int(triangles.size()), GL_TRIANGLES,
                                            _texture->getName(), blend);
            if (renderer) {
                renderer->addDrawnBatches(1);
                renderer->addDrawnVertices((end - first) * 6);
            }
        }
        return;
    }
    // Queued: the command draws a copy, so changes after this call show next time. The last
    // frame's copies have been drawn by now.
    if (_queuedFrame != director->getTotalFrames()) _queued.clear();
    _queuedFrame = director->getTotalFrames();
    // A deque leaves earlier elements in place when appending, so commands already handed to the
    // renderer keep valid addresses within this frame.
    _queued.emplace_back();
    QueuedDraw& draw = _queued.back();
    draw.quads.assign(quads, quads + count);
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    draw.command.init(0, _texture->getName(), program, blend, draw.quads.data(), count, modelView);
    renderer->addCommand(&draw.command);
    // The command points into this atlas until the frame is drawn.
    retain();
    autorelease();
}

} // namespace cocos2d
