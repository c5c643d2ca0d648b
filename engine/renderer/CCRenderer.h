#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/CCDirector.h"
#include "base/ccTypes.h"
#include "math/Mat4.h"
#include "renderer/CCQuadOverlapIndex.h"
#include "renderer/CCRenderCommand.h"

namespace cocos2d {

class QuadCommand;
class GLProgram;
class GLProgramState;

// Collects the frame's render commands (in visit order, stably sorted by global z) and draws them
// with OpenGL 2.1, batching quads by texture, program and blend function; the cost of a frame is
// linear in its commands. Without a GL context
// (display mode "none") render() only drops the queued commands.
class Renderer {
public:
    // The most vertices one draw call takes: a longer run of quads of one kind is drawn in several
    // calls of at most this many. GL drivers fail on draws of billions of bytes, and 65536
    // vertices (16384 quads) keep every call's indices small and its buffers a few megabytes.
    static constexpr size_t kMaxVerticesPerDraw = 65536;

    Renderer();
    ~Renderer();

    void initGLView();

    // Inline: every drawn node queues a command each frame.
    void addCommand(RenderCommand* command) { addCommand(command, _commandGroupStack.back()); }
    void addCommand(RenderCommand* command, int renderQueue)
    {
        if (!command || renderQueue < 0 || renderQueue > 1000000) return;
        if (size_t(renderQueue) >= _renderGroups.size()) _renderGroups.resize(size_t(renderQueue) + 1);
        _renderGroups[size_t(renderQueue)].push_back(command);
        if (command->getGlobalOrder() != 0) _globalOrdersSet = true;
        if (renderQueue == 0 && (_queueBatching || _queueBatched > 0)) batchWhileQueueing(command);
    }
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

    // Whether a node of `size` (its content box from (0, 0)) drawn with `transform` may show on
    // screen: false when its box lies wholly outside the visible rectangle. Nodes that would queue
    // nothing visible skip their commands. True while culling is off, and whenever the answer
    // cannot be read from world coordinates (depth, rotation about x or y, a projection other than
    // the screen's, as when drawing into a texture).
    bool checkVisibility(const Mat4& transform, const Size& size);
    // The same for any box in the node's space.
    bool checkVisibility(const Mat4& transform, const Rect& box);
    // Quads queued on the main queue during a frame are batched as they come, while the node
    // that queued them is still in the caches (on by default; tests turn it off to compare
    // pictures). Takes effect from the next frame.
    void setBatchingWhileQueueing(bool enabled) { _batchingWhileQueueingEnabled = enabled; }
    bool isBatchingWhileQueueing() const { return _batchingWhileQueueingEnabled; }
    // Culling is on by default; tests turn it off to compare pictures.
    void setCullingEnabled(bool enabled) { _cullingEnabled = enabled; }
    bool isCullingEnabled() const { return _cullingEnabled; }
    // What checkVisibility's answers hold for: 0 while it answers true for everything (culling
    // off, outside a frame, a projection other than the screen's); otherwise a number that stays
    // the same from frame to frame until the visible rectangle or the screen's projection changes.
    // A node may keep an answer while this number and its transform stay the same.
    uint32_t getCullingEpoch()
    {
        // Outside the director's frame (between clear() and render()) nothing is culled.
        if (!_cullingEnabled || !_cullKnown) return 0;
        if (_cullDirector->getProjectionRevision() != _cullProjectionRevision && !projectionStillTheScreens())
            return 0;
        return _cullEpoch;
    }

    // Whether render() is running its commands (a custom command's code runs inside it).
    bool isRendering() const { return _rendering; }

    // Commands queued since the last render (all queues); for tests in display mode "none".
    size_t getQueuedCommandCount() const;

protected:
    // The first batchedPrefix commands were batched while queueing (only for the main queue).
    void visitRenderQueue(int queue, size_t batchedPrefix = 0);
    // Whether the director's projection, changed since it was last seen, is the screen's again.
    bool projectionStillTheScreens();
    void beginBatching();
    void appendQuads(QuadCommand* cmd);
    // Draws the batches gathered since the last flush (or cut) and starts afresh.
    void flush();
    void drawBatches(size_t from, size_t to);
    // Forgets which batches quads may still join: what comes next is drawn after them.
    void cutBatches();

    // Batching while queueing: while a frame's main queue holds only quad commands and custom
    // commands at global z 0, their quads are batched when they are queued; a custom command cuts
    // the batches (render() draws the batches before it, then runs it). A group command, or
    // anything else, ends it: the rest of the queue is batched by render(), continuing from the
    // last cut's batches. A command at another global z would reorder the queue: what was batched
    // is dropped and render() batches the whole queue (the next frames then queue as before, for
    // a while, as such frames tend to repeat).
    void batchWhileQueueing(RenderCommand* command);
    void dropQueueBatches();
    // Drops every batch of the frame, drawn or not, and what batching while queueing knew.
    void forgetBatches();

    std::vector<std::vector<RenderCommand*>> _renderGroups;
    // Whether a command of this frame has a global z other than 0; most frames have none, and
    // then nothing needs sorting.
    bool _globalOrdersSet;
    std::vector<int> _commandGroupStack;

    // Quads waiting to be drawn, gathered into batches of one texture, program and blending. A
    // quad goes into the newest batch of its kind when no later batch overlaps it on screen (the
    // overlap index answers that), so the picture is the same as drawing in order, with fewer
    // draw calls; a quad that follows one of its own kind always joins it.
    struct BatchKind {
        GLuint texture;
        GLProgram* program;
        BlendFunc blend;
        GLProgramState* state;
        bool operator==(const BatchKind& o) const
        {
            return texture == o.texture && program == o.program && blend == o.blend && state == o.state;
        }
    };
    // The newest batch of each kind in this flush: open addressing; slots of older flushes are
    // told apart by their stamp.
    struct KindSlot {
        BatchKind kind;
        uint32_t batch;
        uint32_t stamp;
    };
    KindSlot* findKind(const BatchKind& kind);
    void setNewestOfKind(const BatchKind& kind, uint32_t batch);
    void forgetKinds();
    struct Batch {
        BatchKind kind;
        std::vector<V3F_C4B_T2F> verts;  // verts[0, used) are this flush's
        size_t used = 0;
    };
    uint32_t newBatch(const BatchKind& kind);
    void indexNewestBatch();

    std::vector<Batch> _batches;
    size_t _batchesUsed;  // batches of this flush; the rest keep their storage
    std::vector<KindSlot> _kinds;
    uint32_t _kindStamp;
    size_t _kindCount;
    // The newest batch's parts on screen. The index learns them only when a quad of another kind
    // asks, so one texture drawn alone never pays for the index.
    std::vector<QuadBounds> _newestParts;
    QuadOverlapIndex _overlaps;
    std::vector<float> _extents;  // sizes of this frame's quads: the next frame's cells fit them
    float _cellSize;
    std::vector<GLuint> _indices;  // two triangles per quad, shared by every batch

    bool _cullingEnabled;
    bool _cullKnown;         // _cullRect and _cullProjection are this frame's
    QuadBounds _cullRect;    // the visible rectangle in world coordinates
    Mat4 _cullProjection;    // the screen's projection when _cullRect was taken
    uint32_t _cullEpoch;     // changes with _cullRect and _cullProjection; never 0
    Director* _cullDirector; // the director of this frame, whose projection stack is watched
    uint32_t _cullProjectionRevision;  // a revision of its stack known to hold _cullProjection

    ssize_t _drawnBatches;
    ssize_t _drawnVertices;
    bool _rendering;

    bool _batchingWhileQueueingEnabled;
    bool _queueBatching;         // commands queued on the main queue now are batched at once
    size_t _queueBatched;        // how many of the main queue's first commands were
    struct QueueCut {
        size_t command;  // the custom command's place in the main queue
        size_t batches;  // the batches before it
    };
    std::vector<QueueCut> _queueCuts;
    unsigned _queueBatchingPause;    // frames left before trying again after a drop
    size_t _flushFrom;           // the first batch that flush() draws
};

} // namespace cocos2d
