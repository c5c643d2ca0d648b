#pragma once
#include <cstddef>
#include <sys/types.h>

namespace cocos2d {

// Draws what the scene graph's visit queued. This minimal version draws nothing; it keeps the
// director's frame independent of GL, so everything works with no display at all.
class Renderer {
public:
    Renderer();
    virtual ~Renderer();

    // Called when the director gets its GL view.
    void initGLView();
    // Clears the frame buffer (only with a GL context).
    void clear();
    // Draws the queued commands and empties the queue.
    void render();

    ssize_t getDrawnBatches() const { return _drawnBatches; }
    ssize_t getDrawnVertices() const { return _drawnVertices; }

protected:
    ssize_t _drawnBatches;
    ssize_t _drawnVertices;
};

} // namespace cocos2d
