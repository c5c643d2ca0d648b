#pragma once
#include <cstddef>
#include <vector>

#include "base/ccTypes.h"
#include "math/Mat4.h"
#include "renderer/CCRenderCommand.h"

namespace cocos2d {

class QuadCommand;
class GLProgram;

// Collects the frame's render commands (in visit order, stably sorted by global z) and draws them
// with OpenGL 2.1, batching quads by texture, program and blend function. Without a GL context
// (display mode "none") render() only drops the queued commands.
class Renderer {
public:
    Renderer();
    ~Renderer();

    void initGLView();

    void addCommand(RenderCommand* command);
    void addCommand(RenderCommand* command, int renderQueue);
    void pushGroup(int renderQueueID);
    void popGroup();
    int createRenderQueue();
    void releaseRenderQueue(int renderQueueID);

    void render();
    // Drops queued commands; with a GL context also clears colour, depth and stencil.
    void clear();
    void clean();

    // The projection of the frame (set by the director); CC_PMatrix of every program.
    void setProjection(const Mat4& projection);

    ssize_t getDrawnBatches() const { return _drawnBatches; }
    void addDrawnBatches(ssize_t number) { _drawnBatches += number; }
    ssize_t getDrawnVertices() const { return _drawnVertices; }
    void addDrawnVertices(ssize_t number) { _drawnVertices += number; }
    void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }

    bool checkVisibility(const Mat4& transform, const Size& size);

    // Commands queued since the last render (all queues); for tests in display mode "none".
    size_t getQueuedCommandCount() const;

protected:
    void visitRenderQueue(int queue);
    void appendQuads(QuadCommand* cmd);
    void flush();

    std::vector<std::vector<RenderCommand*>> _renderGroups;
    std::vector<int> _commandGroupStack;

    std::vector<V3F_C4B_T2F> _verts;
    std::vector<GLuint> _indices;
    GLuint _batchTexture;
    GLProgram* _batchProgram;
    BlendFunc _batchBlend;

    ssize_t _drawnBatches;
    ssize_t _drawnVertices;
    bool _rendering;
};

} // namespace cocos2d
