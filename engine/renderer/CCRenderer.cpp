#include "renderer/CCRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstddef>
#include <limits>

#include "base/CCDirector.h"
#include "platform/CCGLContext.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramState.h"
#include "renderer/CCGroupCommand.h"
#include "renderer/CCQuadCommand.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {
// Epochs are unique across renderers, so that an answer a node kept from one director's renderer
// never passes for another's.
uint32_t nextCullingEpoch()
{
    static uint32_t last = 0;
    if (++last == 0) last = 1;
    return last;
}
} // namespace

Renderer::Renderer()
: _globalOrdersSet(false), _batchesUsed(0), _kindStamp(1), _kindCount(0), _cellSize(32.0f), _cullingEnabled(true), _cullKnown(false), _cullRect{0, 0, 0, 0},
  _cullEpoch(nextCullingEpoch()), _cullDirector(nullptr), _cullProjectionRevision(0), _drawnBatches(0), _drawnVertices(0), _rendering(false), _batchingWhileQueueingEnabled(true),
  _queueBatching(false), _queueBatched(0), _queueBatchingPause(0), _flushFrom(0)
{
    _renderGroups.emplace_back();
    _commandGroupStack.push_back(0);
}

Renderer::~Renderer() {}

void Renderer::initGLView()
{
    GL::invalidateStateCache();
}

void Renderer::pushGroup(int renderQueueID)
{
    _commandGroupStack.push_back(renderQueueID);
}

void Renderer::popGroup()
{
    if (_commandGroupStack.size() > 1) _commandGroupStack.pop_back();
}

int Renderer::createRenderQueue()
{
    return GroupCommand::acquireQueueID();
}

void Renderer::releaseRenderQueue(int id)
{
    if (id > 0 && size_t(id) < _renderGroups.size()) _renderGroups[size_t(id)].clear();
    GroupCommand::releaseQueueID(id);
}

size_t Renderer::getQueuedCommandCount() const
{
    size_t n = 0;
    for (const auto& q : _renderGroups) n += q.size();
    return n;
}

void Renderer::setProjection(const Mat4& projection)
{
    GLProgram::setProjectionMatrix(projection);
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size)
{
    return checkVisibility(transform, Rect(0, 0, size.width, size.height));
}

bool Renderer::projectionStillTheScreens()
{
    const Mat4 projection = _cullDirector->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (std::memcmp(projection.m, _cullProjection.m, sizeof projection.m) != 0) return false;
    _cullProjectionRevision = _cullDirector->getProjectionRevision();  // the screen's projection again
    return true;
}

bool Renderer::checkVisibility(const Mat4& transform, const Rect& box)
{
    const float* m = transform.m;
    // Only a transform within the screen's plane maps the box to the screen exactly.
    if (m[2] != 0.0f || m[6] != 0.0f || m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[14] != 0.0f ||
        m[15] != 1.0f)
        return true;
    if (getCullingEpoch() == 0) return true;

    // The box's corners in world coordinates; the box is visible unless it lies wholly beyond
    // one edge of the visible rectangle (touching an edge counts as visible).
    const float x0 = box.origin.x, y0 = box.origin.y;
    const float x1 = x0 + box.size.width, y1 = y0 + box.size.height;
    const float xs[4] = {m[0] * x0 + m[4] * y0 + m[12], m[0] * x1 + m[4] * y0 + m[12], m[0] * x0 + m[4] * y1 + m[12],
                         m[0] * x1 + m[4] * y1 + m[12]};
    const float ys[4] = {m[1] * x0 + m[5] * y0 + m[13], m[1] * x1 + m[5] * y0 + m[13], m[1] * x0 + m[5] * y1 + m[13],
                         m[1] * x1 + m[5] * y1 + m[13]};
    const float minX = std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]));
    const float maxX = std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]));
    const float minY = std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]));
    const float maxY = std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]));
    // NaN coordinates fail every comparison below and count as visible.
    return !(maxX < _cullRect.minX || minX > _cullRect.maxX || maxY < _cullRect.minY || minY > _cullRect.maxY);
}

void Renderer::render()
{
    if (_rendering) return;
    if (isGLContextAvailable()) {
        _rendering = true;
        // What was batched while queueing; commands queued from here on (by a custom command)
        // wait for their turn in the queue.
        size_t batchedPrefix = _queueBatched;
        _queueBatched = 0;
        _queueBatching = false;
        setProjection(Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION));
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        for (size_t g = 0; g < _renderGroups.size() && _globalOrdersSet; ++g) {
            // Most frames put everything at global z 0: nothing to sort then.
            auto& q = _renderGroups[g];
            const bool allZero = std::all_of(q.begin(), q.end(), [](RenderCommand* c) { return c->getGlobalOrder() == 0; });
            if (allZero) continue;
            if (g == 0 && batchedPrefix > 0) {
                dropQueueBatches();
                batchedPrefix = 0;
            }
            std::stable_sort(q.begin(), q.end(), [](RenderCommand* a, RenderCommand* b) {
                return a->getGlobalOrder() < b->getGlobalOrder();
            });
        }
        // Batching while queueing began the batching when the frame was cleared.
        if (batchedPrefix == 0) beginBatching();
        visitRenderQueue(0, batchedPrefix);
        flush();
        _rendering = false;
    }
    clean();
}

void Renderer::clean()
{
    for (auto& q : _renderGroups) q.clear();
    _globalOrdersSet = false;
    _commandGroupStack.assign(1, 0);
    forgetBatches();
    _cullKnown = false;
}

void Renderer::clear()
{
    clean();
    clearDrawStats();
    // A new frame: what the screen shows, for culling.
    Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    _cullKnown = visible.width > 0 && visible.height > 0;
    const QuadBounds rect{origin.x, origin.y, origin.x + visible.width, origin.y + visible.height};
    const Mat4 projection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (std::memcmp(&rect, &_cullRect, sizeof rect) != 0 ||
        std::memcmp(projection.m, _cullProjection.m, sizeof projection.m) != 0) {
        _cullEpoch = nextCullingEpoch();
        _cullRect = rect;
        _cullProjection = projection;
    }
    _cullDirector = director;
    _cullProjectionRevision = director->getProjectionRevision();
    if (isGLContextAvailable()) {
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (_batchingWhileQueueingEnabled) {
            if (_queueBatchingPause > 0) {
                --_queueBatchingPause;
            } else {
                beginBatching();
                _queueBatching = true;
            }
        }
    }
}

void Renderer::batchWhileQueueing(RenderCommand* command)
{
    if (command->getGlobalOrder() != 0) {
        // render() will sort the queue: what was batched may move.
        dropQueueBatches();
        return;
    }
    if (!_queueBatching) return;  // ended; what it batched stays
    switch (command->getType()) {
    case RenderCommand::Type::QUAD_COMMAND:
        appendQuads(static_cast<QuadCommand*>(command));
        break;
    case RenderCommand::Type::CUSTOM_COMMAND:
        _queueCuts.push_back(QueueCut{_renderGroups[0].size() - 1, _batchesUsed});
        cutBatches();
        break;
    default:
        // A group's queue is batched when render() reaches it, and what follows it may join
        // the group's batches: render() takes over from here.
        _queueBatching = false;
        return;
    }
    _queueBatched = _renderGroups[0].size();
}

void Renderer::forgetBatches()
{
    for (size_t i = 0; i < _batchesUsed; ++i) _batches[i].used = 0;
    _batchesUsed = 0;
    cutBatches();
    _queueCuts.clear();
    _queueBatched = 0;
    _queueBatching = false;
}

void Renderer::dropQueueBatches()
{
    forgetBatches();
    _queueBatchingPause = 30;
}

void Renderer::visitRenderQueue(int queue, size_t batchedPrefix)
{
    // Commands may queue more work while executing (nothing does today); iterate by index.
    auto& cmds = _renderGroups[size_t(queue)];
    // The quads of the commands batched while queueing wait in their batches: only the custom
    // commands among them run, each after the batches before it (the commands themselves are
    // not read again).
    size_t from = 0;
    for (size_t c = 0; c < _queueCuts.size() && batchedPrefix > 0; ++c) {
        const QueueCut cut = _queueCuts[c];
        drawBatches(from, cut.batches);
        from = cut.batches;
        if (cut.command < cmds.size() && cmds[cut.command]->getType() == RenderCommand::Type::CUSTOM_COMMAND)
            static_cast<CustomCommand*>(cmds[cut.command])->execute();
    }
    for (size_t i = batchedPrefix; i < cmds.size(); ++i) {
        RenderCommand* cmd = cmds[i];
        switch (cmd->getType()) {
        case RenderCommand::Type::QUAD_COMMAND:
            appendQuads(static_cast<QuadCommand*>(cmd));
            break;
        case RenderCommand::Type::CUSTOM_COMMAND:
            flush();
            static_cast<CustomCommand*>(cmd)->execute();
            break;
        case RenderCommand::Type::GROUP_COMMAND: {
            flush();
            int id = static_cast<GroupCommand*>(cmd)->getRenderQueueID();
            if (id > 0 && size_t(id) < _renderGroups.size() && id != queue) visitRenderQueue(id);
            break;
        }
        default:
            break;
        }
    }
}

namespace {
size_t hashOf(GLuint texture, const GLProgram* program, const BlendFunc& blend)
{
    size_t h = size_t(reinterpret_cast<uintptr_t>(program)) * 0x9e3779b97f4a7c15ull;
    h ^= size_t(texture) * 0xff51afd7ed558ccdull;
    h ^= (size_t(blend.src) << 16 | size_t(blend.dst)) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}
} // namespace

Renderer::KindSlot* Renderer::findKind(const BatchKind& kind)
{
    if (_kinds.empty()) return nullptr;
    const size_t mask = _kinds.size() - 1;
    for (size_t i = hashOf(kind.texture, kind.program, kind.blend) & mask;; i = (i + 1) & mask) {
        KindSlot& slot = _kinds[i];
        if (slot.stamp != _kindStamp) return nullptr;
        if (slot.kind == kind) return &slot;
    }
}

void Renderer::setNewestOfKind(const BatchKind& kind, uint32_t batch)
{
    if (KindSlot* slot = findKind(kind)) {
        slot->batch = batch;
        return;
    }
    if ((_kindCount + 1) * 2 > _kinds.size()) {
        // Grow, keeping this flush's kinds.
        std::vector<KindSlot> old;
        old.swap(_kinds);
        _kinds.assign(std::max<size_t>(64, old.size() * 2), KindSlot{{0, nullptr, BlendFunc::DISABLE, nullptr}, 0, 0});
        const uint32_t stamp = _kindStamp;
        _kindStamp = 1;
        _kindCount = 0;
        for (const KindSlot& s : old)
            if (s.stamp == stamp) setNewestOfKind(s.kind, s.batch);
    }
    const size_t mask = _kinds.size() - 1;
    size_t i = hashOf(kind.texture, kind.program, kind.blend) & mask;
    while (_kinds[i].stamp == _kindStamp) i = (i + 1) & mask;
    _kinds[i] = KindSlot{kind, batch, _kindStamp};
    ++_kindCount;
}

void Renderer::forgetKinds()
{
    _kindCount = 0;
    if (++_kindStamp == 0) {
        for (KindSlot& s : _kinds) s.stamp = 0;
        _kindStamp = 1;
    }
}

void Renderer::beginBatching()
{
    // Cells as large as three quads in four of the last frame: a quad touches few cells and a
    // cell holds few quads. Not the median: a frame with many tiny quads (gauges, particles) and
    // fewer large ones would get cells so small that the large quads crowd the index's list of
    // parts too large for cells, which then answers "may be covered" for everything before them.
    if (!_extents.empty()) {
        auto at = _extents.begin() + std::ptrdiff_t(_extents.size() * 3 / 4);
        std::nth_element(_extents.begin(), at, _extents.end());
        _cellSize = std::max(*at, 1.0f);
        _extents.clear();
    }
    Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    Size visible = director->getVisibleSize();
    if (visible.width <= 0 || visible.height <= 0) visible = director->getWinSize();
    _overlaps.reset({origin.x, origin.y, origin.x + visible.width, origin.y + visible.height}, _cellSize);
}

namespace {
const float kUnbounded = std::numeric_limits<float>::infinity();
const size_t kExtentSamples = 4096;

// Writes one quad, moved to world coordinates by mv, to out (tl, bl, tr, br) and answers its
// screen rectangle, unbounded when a vertex leaves the screen's plane (then overlap on screen
// cannot be told from these coordinates).
QuadBounds writeWorldQuad(const V3F_C4B_T2F_Quad& quad, const Mat4& mv, V3F_C4B_T2F* out)
{
    const float* m = mv.m;
    float minX = kUnbounded, minY = kUnbounded, maxX = -kUnbounded, maxY = -kUnbounded;
    bool flat = true;
    for (const V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        const float x = v->vertices.x, y = v->vertices.y, z = v->vertices.z;
        const float wx = x * m[0] + y * m[4] + z * m[8] + m[12];
        const float wy = x * m[1] + y * m[5] + z * m[9] + m[13];
        const float wz = x * m[2] + y * m[6] + z * m[10] + m[14];
        out->vertices.x = wx;
        out->vertices.y = wy;
        out->vertices.z = wz;
        out->colors = v->colors;
        out->texCoords = v->texCoords;
        ++out;
        minX = std::min(minX, wx);
        maxX = std::max(maxX, wx);
        minY = std::min(minY, wy);
        maxY = std::max(maxY, wy);
        flat = flat && wz == 0.0f;
    }
    if (!flat) return {-kUnbounded, -kUnbounded, kUnbounded, kUnbounded};
    return {minX, minY, maxX, maxY};
}

// The screen rectangle that writeWorldQuad would give, without writing anything.
QuadBounds worldBounds(const V3F_C4B_T2F_Quad& quad, const Mat4& mv)
{
    const float* m = mv.m;
    float minX = kUnbounded, minY = kUnbounded, maxX = -kUnbounded, maxY = -kUnbounded;
    bool flat = true;
    for (const Vec3* p : {&quad.tl.vertices, &quad.bl.vertices, &quad.tr.vertices, &quad.br.vertices}) {
        const float wx = p->x * m[0] + p->y * m[4] + p->z * m[8] + m[12];
        const float wy = p->x * m[1] + p->y * m[5] + p->z * m[9] + m[13];
        const float wz = p->x * m[2] + p->y * m[6] + p->z * m[10] + m[14];
        minX = std::min(minX, wx);
        maxX = std::max(maxX, wx);
        minY = std::min(minY, wy);
        maxY = std::max(maxY, wy);
        flat = flat && wz == 0.0f;
    }
    if (!flat) return {-kUnbounded, -kUnbounded, kUnbounded, kUnbounded};
    return {minX, minY, maxX, maxY};
}
} // namespace

uint32_t Renderer::newBatch(const BatchKind& kind)
{
    indexNewestBatch();
    if (_batchesUsed == _batches.size()) _batches.emplace_back();
    Batch& b = _batches[_batchesUsed];
    b.kind = kind;
    b.used = 0;
    const uint32_t index = uint32_t(_batchesUsed++);
    setNewestOfKind(kind, index);
    return index;
}

void Renderer::indexNewestBatch()
{
    if (_newestParts.empty()) return;
    const uint32_t newest = uint32_t(_batchesUsed - 1);
    for (const QuadBounds& part : _newestParts) _overlaps.add(part, newest);
    _newestParts.clear();
}

void Renderer::appendQuads(QuadCommand* cmd)
{
    const V3F_C4B_T2F_Quad* quads = cmd->getQuads();
    const ssize_t count = cmd->getQuadCount();
    if (!quads || count <= 0 || !cmd->getGLProgram()) return;
    const BatchKind kind{cmd->getTextureID(), cmd->getGLProgram(), cmd->getBlendType(), cmd->getGLProgramState()};
    const Mat4& mv = cmd->getModelView();
    _overlaps.earnVisits();

    // Where the quads go: after a quad of their own kind straight into its batch; else into the
    // newest batch of their kind if nothing drawn since overlaps any of them (each quad is asked
    // about on its own: the box around all of them may cover much that they do not); else into a
    // new batch.
    uint32_t target;
    bool newest;
    if (_batchesUsed > _flushFrom && _batches[_batchesUsed - 1].kind == kind) {
        target = uint32_t(_batchesUsed - 1);
        newest = true;
    } else {
        const KindSlot* found = findKind(kind);
        bool joins = false;
        if (found) {
            indexNewestBatch();
            joins = true;
            for (ssize_t q = 0; q < count && joins; ++q)
                joins = !_overlaps.coveredAfter(worldBounds(quads[q], mv), found->batch);
        }
        if (joins) {
            target = found->batch;
            newest = false;
        } else {
            target = newBatch(kind);
            newest = true;
        }
    }

    Batch& b = _batches[target];
    const size_t need = b.used + size_t(count) * 4;
    if (b.verts.size() < need) b.verts.resize(std::max(need, b.verts.size() * 2));
    V3F_C4B_T2F* out = b.verts.data() + b.used;
    // The first batch of a flush comes after no other, so no quad ever asks whether it is
    // covered by it: its parts need not be learnt.
    const bool learn = target > _flushFrom;
    for (ssize_t q = 0; q < count; ++q, out += 4) {
        const QuadBounds bounds = writeWorldQuad(quads[q], mv, out);
        // A quad joining an older batch is learnt now; the newest batch's when another kind asks.
        if (learn) {
            if (newest) _newestParts.push_back(bounds);
            else _overlaps.add(bounds, target);
        }
        if (_extents.size() < kExtentSamples && std::isfinite(bounds.minX) && std::isfinite(bounds.maxX))
            _extents.push_back(std::max(bounds.maxX - bounds.minX, bounds.maxY - bounds.minY));
    }
    b.used = need;
}

void Renderer::cutBatches()
{
    _flushFrom = _batchesUsed;
    forgetKinds();
    _newestParts.clear();
    _overlaps.clear();
}

void Renderer::flush()
{
    drawBatches(_flushFrom, _batchesUsed);
    _batchesUsed = _flushFrom;
    cutBatches();
}

void Renderer::drawBatches(size_t from, size_t to)
{
    GLProgram* program = nullptr;
    GLProgramState* state = nullptr;
    bool first = true;
    for (size_t i = from; i < to; ++i) {
        Batch& b = _batches[i];
        if (b.used == 0) continue;
        const size_t quads = b.used / 4;
        // The indices of the longest call: every call of the batch starts at its own vertex 0.
        constexpr size_t kMaxQuadsPerDraw = kMaxVerticesPerDraw / 4;
        const size_t callQuads = std::min(quads, kMaxQuadsPerDraw);
        if (_indices.size() < callQuads * 6) {
            size_t q = _indices.size() / 6;
            _indices.resize(std::min(std::max(callQuads, q * 2), kMaxQuadsPerDraw) * 6);
            for (; q < _indices.size() / 6; ++q) {
                const GLuint base = GLuint(q * 4);
                GLuint* idx = &_indices[q * 6];
                idx[0] = base;
                idx[1] = base + 1;
                idx[2] = base + 2;
                idx[3] = base + 3;
                idx[4] = base + 2;
                idx[5] = base + 1;
            }
        }
        // Within one flush nothing else touches GL: a program keeps its uniforms from the batch
        // before, and the buffers and attributes stay as set for the first batch.
        if (b.kind.program != program || b.kind.state != state) {
            program = b.kind.program;
            state = b.kind.state;
            program->use();
            program->setUniformsForBuiltins(Mat4::IDENTITY);
            if (state) state->applyUniforms();
        }
        GL::bindTexture2D(b.kind.texture);
        GL::blendFunc(b.kind.blend.src, b.kind.blend.dst);
        if (first) {
            GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            first = false;
        }
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        // In order, so the picture is the one a single call would draw.
        for (size_t first = 0; first < quads; first += kMaxQuadsPerDraw) {
            const size_t count = std::min(kMaxQuadsPerDraw, quads - first);
            const char* base = reinterpret_cast<const char*>(b.verts.data() + first * 4);
            glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                                  base + offsetof(V3F_C4B_T2F, vertices));
            glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  base + offsetof(V3F_C4B_T2F, colors));
            glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                                  base + offsetof(V3F_C4B_T2F, texCoords));
            // The range spares the driver a pass over the indices to find it.
            glDrawRangeElements(GL_TRIANGLES, 0, GLuint(count * 4 - 1), GLsizei(count * 6), GL_UNSIGNED_INT,
                                _indices.data());
            ++_drawnBatches;
            _drawnVertices += ssize_t(count * 4);
        }
        b.used = 0;
    }
}

} // namespace cocos2d
