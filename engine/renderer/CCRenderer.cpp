#include "renderer/CCRenderer.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "base/CCDirector.h"
#include "platform/CCGLContext.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGroupCommand.h"
#include "renderer/CCQuadCommand.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

Renderer::Renderer()
: _batchesUsed(0), _drawnBatches(0), _drawnVertices(0), _rendering(false)
{
    _renderGroups.emplace_back();
    _commandGroupStack.push_back(0);
}

Renderer::~Renderer() {}

void Renderer::initGLView()
{
    GL::invalidateStateCache();
}

void Renderer::addCommand(RenderCommand* command)
{
    addCommand(command, _commandGroupStack.back());
}

void Renderer::addCommand(RenderCommand* command, int renderQueue)
{
    if (!command || renderQueue < 0 || renderQueue > 1000000) return;
    if (size_t(renderQueue) >= _renderGroups.size()) _renderGroups.resize(size_t(renderQueue) + 1);
    _renderGroups[size_t(renderQueue)].push_back(command);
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

bool Renderer::checkVisibility(const Mat4&, const Size&)
{
    return true;
}

void Renderer::render()
{
    if (_rendering) return;
    if (isGLContextAvailable()) {
        _rendering = true;
        setProjection(Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION));
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        for (auto& q : _renderGroups)
            std::stable_sort(q.begin(), q.end(), [](RenderCommand* a, RenderCommand* b) {
                return a->getGlobalOrder() < b->getGlobalOrder();
            });
        visitRenderQueue(0);
        flush();
        _rendering = false;
    }
    clean();
}

void Renderer::clean()
{
    for (auto& q : _renderGroups) q.clear();
    _commandGroupStack.assign(1, 0);
    for (size_t i = 0; i < _batchesUsed; ++i) {
        _batches[i].verts.clear();
        _batches[i].indices.clear();
        _batches[i].parts.clear();
    }
    _batchesUsed = 0;
}

void Renderer::clear()
{
    clean();
    clearDrawStats();
    if (isGLContextAvailable()) {
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
}

void Renderer::visitRenderQueue(int queue)
{
    // Commands may queue more work while executing (nothing does today); iterate by index.
    auto& cmds = _renderGroups[size_t(queue)];
    for (size_t i = 0; i < cmds.size(); ++i) {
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

void Renderer::appendQuads(QuadCommand* cmd)
{
    if (!cmd->getQuads() || cmd->getQuadCount() <= 0 || !cmd->getGLProgram()) return;
    const GLuint texture = cmd->getTextureID();
    GLProgram* const program = cmd->getGLProgram();
    const BlendFunc blend = cmd->getBlendType();
    const Mat4& mv = cmd->getModelView();

    // The command's quads on screen, and their bounds.
    _scratch.clear();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (ssize_t q = 0; q < cmd->getQuadCount(); ++q) {
        const V3F_C4B_T2F_Quad& quad = cmd->getQuads()[q];
        // Quads are stored tl, bl, tr, br.
        for (const V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            V3F_C4B_T2F out = *v;
            mv.transformPoint(&out.vertices);
            if (_scratch.empty()) {
                minX = maxX = out.vertices.x;
                minY = maxY = out.vertices.y;
            } else {
                minX = std::min(minX, out.vertices.x);
                maxX = std::max(maxX, out.vertices.x);
                minY = std::min(minY, out.vertices.y);
                maxY = std::max(maxY, out.vertices.y);
            }
            _scratch.push_back(out);
        }
    }
    // Off the plane, screen overlap cannot be told from these coordinates: keep the order.
    for (const V3F_C4B_T2F& v : _scratch)
        if (v.vertices.z != 0.0f) {
            minX = minY = -std::numeric_limits<float>::max();
            maxX = maxY = std::numeric_limits<float>::max();
            break;
        }

    // The latest batch of the same kind that nothing drawn after it covers, else a new one.
    const Bounds bounds{minX, minY, maxX, maxY};
    size_t target = _batchesUsed;
    for (size_t i = _batchesUsed; i-- > 0;) {
        const Batch& b = _batches[i];
        if (b.texture == texture && b.program == program && b.blend == blend) {
            target = i;
            break;
        }
        if (!b.all.overlaps(bounds)) continue;
        bool covered = false;
        for (const Bounds& part : b.parts)
            if (part.overlaps(bounds)) {
                covered = true;
                break;
            }
        if (covered) break;
    }
    if (target == _batchesUsed) {
        if (_batchesUsed == _batches.size()) _batches.emplace_back();
        Batch& b = _batches[_batchesUsed++];
        b.texture = texture;
        b.program = program;
        b.blend = blend;
        b.all = bounds;
    }
    Batch& b = _batches[target];
    b.all.minX = std::min(b.all.minX, minX);
    b.all.minY = std::min(b.all.minY, minY);
    b.all.maxX = std::max(b.all.maxX, maxX);
    b.all.maxY = std::max(b.all.maxY, maxY);
    b.parts.push_back(bounds);
    for (size_t v = 0; v < _scratch.size(); v += 4) {
        const GLuint base = GLuint(b.verts.size());
        b.verts.insert(b.verts.end(), _scratch.begin() + std::ptrdiff_t(v), _scratch.begin() + std::ptrdiff_t(v + 4));
        for (GLuint idx : {0u, 1u, 2u, 3u, 2u, 1u}) b.indices.push_back(base + idx);
    }
}

void Renderer::flush()
{
    for (size_t i = 0; i < _batchesUsed; ++i) {
        Batch& b = _batches[i];
        if (b.verts.empty()) continue;
        b.program->use();
        b.program->setUniformsForBuiltins(Mat4::IDENTITY);
        GL::bindTexture2D(b.texture);
        GL::blendFunc(b.blend.src, b.blend.dst);
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        const char* base = reinterpret_cast<const char*>(b.verts.data());
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V3F_C4B_T2F, vertices));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(V3F_C4B_T2F, colors));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V3F_C4B_T2F, texCoords));
        glDrawElements(GL_TRIANGLES, GLsizei(b.indices.size()), GL_UNSIGNED_INT, b.indices.data());
        ++_drawnBatches;
        _drawnVertices += ssize_t(b.verts.size());
        b.verts.clear();
        b.indices.clear();
        b.parts.clear();
    }
    _batchesUsed = 0;
}

} // namespace cocos2d
