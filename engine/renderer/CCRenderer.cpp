#include "renderer/CCRenderer.h"

#include <algorithm>

#include "base/CCDirector.h"
#include "platform/CCGLContext.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGroupCommand.h"
#include "renderer/CCQuadCommand.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

Renderer::Renderer()
: _batchTexture(0), _batchProgram(nullptr), _batchBlend(BlendFunc::DISABLE), _drawnBatches(0), _drawnVertices(0),
  _rendering(false)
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
    _verts.clear();
    _indices.clear();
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
    if (!_verts.empty() && (cmd->getTextureID() != _batchTexture || cmd->getGLProgram() != _batchProgram
                            || cmd->getBlendType() != _batchBlend))
        flush();
    _batchTexture = cmd->getTextureID();
    _batchProgram = cmd->getGLProgram();
    _batchBlend = cmd->getBlendType();
    const Mat4& mv = cmd->getModelView();
    for (ssize_t q = 0; q < cmd->getQuadCount(); ++q) {
        const V3F_C4B_T2F_Quad& quad = cmd->getQuads()[q];
        const GLuint base = GLuint(_verts.size());
        // Quads are stored tl, bl, tr, br.
        for (const V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            V3F_C4B_T2F out = *v;
            mv.transformPoint(&out.vertices);
            _verts.push_back(out);
        }
        for (GLuint idx : {0u, 1u, 2u, 3u, 2u, 1u}) _indices.push_back(base + idx);
    }
}

void Renderer::flush()
{
    if (_verts.empty()) return;
    GLProgram* program = _batchProgram;
    program->use();
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    GL::bindTexture2D(_batchTexture);
    GL::blendFunc(_batchBlend.src, _batchBlend.dst);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    const char* base = reinterpret_cast<const char*>(_verts.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, vertices));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(V3F_C4B_T2F, colors));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, texCoords));
    glDrawElements(GL_TRIANGLES, GLsizei(_indices.size()), GL_UNSIGNED_INT, _indices.data());
    ++_drawnBatches;
    _drawnVertices += ssize_t(_verts.size());
    _verts.clear();
    _indices.clear();
}

} // namespace cocos2d
