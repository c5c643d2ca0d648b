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

    // Quads waiting to be drawn, gathered into batches of one texture, program and blending. A
    // quad joins the latest batch of its kind when no batch after that one overlaps it on screen,
    // so the picture is the same as drawing in order, with fewer draw calls.
    struct Bounds {
        float minX, minY, maxX, maxY;
        bool overlaps(const Bounds& o) const
        {
            return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
        }
    };
    struct Batch {
        GLuint texture;
        GLProgram* program;
        BlendFunc blend;
        Bounds all;                     // screen bounds of the batch's quads
        std::vector<Bounds> parts;      // and of each command in it
        std::vector<V3F_C4B_T2F> verts;
        std::vector<GLuint> indices;
    };
    std::vector<Batch> _batches;
    size_t _batchesUsed;                // batches of this flush; the rest keep their storage
    std::vector<V3F_C4B_T2F> _scratch;  // one command's quads on screen

    ssize_t _drawnBatches;
    ssize_t _drawnVertices;
    bool _rendering;
};

} // namespace cocos2d
