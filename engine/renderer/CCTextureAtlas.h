#pragma once
#include <deque>
#include <string>
#include <sys/types.h>
#include <vector>

#include "base/CCRef.h"
#include "base/ccTypes.h"
#include "renderer/CCQuadCommand.h"

namespace cocos2d {

class Texture2D;

// A texture and an array of quads drawn from it. The array holds `capacity` quads, of which the
// first `totalQuads` are in use; the other slots stay allocated and zeroed until used. Every index
// and count is checked: one that falls outside the array (or outside the quads in use, where the
// operation reads them) is logged and the call changes nothing.
class TextureAtlas : public Ref {
public:
    // The most quads an atlas holds: the tiles of the largest tile map layer (2048 x 2048), which
    // draws from one atlas, about 400 MB of quads. A larger capacity (from a script, a file) is
    // refused with a log line before anything is allocated.
    static constexpr ssize_t kMaxCapacity = ssize_t(1) << 22;

    // Null when the image cannot be loaded or the capacity is negative or above kMaxCapacity.
    static TextureAtlas* create(const std::string& file, ssize_t capacity);
    static TextureAtlas* createWithTexture(Texture2D* texture, ssize_t capacity);

    TextureAtlas();
    virtual ~TextureAtlas();

    bool initWithFile(const std::string& file, ssize_t capacity);
    // A null texture is allowed (set one later); a capacity outside [0, kMaxCapacity] is refused.
    bool initWithTexture(Texture2D* texture, ssize_t capacity);

    // Writes the quad at index (< capacity); the quads in use grow to include it.
    void updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    // Inserts before index (< capacity), moving the quads at and after it up by one.
    void insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    // Inserts `amount` quads before index, moving the quads at and after it up by `amount`.
    void insertQuads(const V3F_C4B_T2F_Quad* quads, ssize_t index, ssize_t amount);
    // Moves the quad at fromIndex to newIndex (both in use), shifting those between.
    void insertQuadFromIndex(ssize_t fromIndex, ssize_t newIndex);
    void removeQuadAtIndex(ssize_t index);
    void removeQuadsAtIndex(ssize_t index, ssize_t amount);
    void removeAllQuads();
    // New quads are zeroed; shrinking drops the quads past the new capacity. A capacity outside
    // [0, kMaxCapacity] is refused (logged; false, nothing changed).
    bool resizeCapacity(ssize_t capacity);
    // Counts `amount` more quads as in use (their content is whatever the slots hold).
    void increaseTotalQuadsWith(ssize_t amount);
    // Moves `amount` quads from oldIndex to newIndex, shifting the quads between the two places.
    void moveQuadsFromIndex(ssize_t oldIndex, ssize_t amount, ssize_t newIndex);
    // Copies the quads from index to the end of those in use so that they start at newIndex; the
    // count in use does not change.
    void moveQuadsFromIndex(ssize_t index, ssize_t newIndex);
    void fillWithEmptyQuadsFromIndex(ssize_t index, ssize_t amount);

    // Draws quads [start, start + count) in the current model-view matrix. Inside the renderer's
    // run (a custom command, a script's draw handler) they are drawn at once; otherwise they are
    // queued as a command of this frame, in drawing order.
    void drawQuads();
    void drawNumberOfQuads(ssize_t count);
    void drawNumberOfQuads(ssize_t count, ssize_t start);

    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }
    std::string getDescription() const;

    ssize_t getTotalQuads() const { return _totalQuads; }
    ssize_t getCapacity() const { return ssize_t(_quads.size()); }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    // The whole array (capacity quads). Whoever asks may change them, so the atlas counts as dirty.
    V3F_C4B_T2F_Quad* getQuads();
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads.data(); }

private:
    // Logs and answers false when the condition fails.
    bool check(bool ok, const char* method) const;

    struct QueuedDraw {
        QuadCommand command;
        std::vector<V3F_C4B_T2F_Quad> quads;
    };

    std::vector<V3F_C4B_T2F_Quad> _quads;
    ssize_t _totalQuads;
    Texture2D* _texture;
    bool _dirty;
    // Draws queued for a render not yet run; each keeps its own copy of the quads.
    std::deque<QueuedDraw> _queued;
    unsigned int _queuedFrame;
};

} // namespace cocos2d
