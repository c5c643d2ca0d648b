#pragma once
#include <cstdint>

#include "base/ccTypes.h"
#include "math/Mat4.h"
#include "renderer/CCQuadCommand.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

// A node's kept answer to whether its quad may show on screen (Renderer::checkVisibility). As in
// the engine, the answer is worked out again only when the node's transform or its quad changed, or
// the renderer's culling epoch moved (a new visible rectangle or projection); in between it cannot
// change, so a still node pays nothing for culling.
class CullingMemo {
public:
    // Whether `quad`, drawn with `transform`, may show. `changed`: the transform (or the node's
    // size) changed since the last call, as the dirty flags of a visit say.
    bool mayShow(Renderer* renderer, const Mat4& transform, bool changed, const V3F_C4B_T2F_Quad& quad)
    {
        const uint32_t epoch = renderer->getCullingEpoch();
        if (epoch == 0) {
            // Nothing is culled now; a transform that changed meanwhile is not seen by the answer.
            _epoch = 0;
            return true;
        }
        if (changed || epoch != _epoch) {
            bool flat = true;
            const Rect box = quadBox(quad, &flat);
            _shows = !flat || renderer->checkVisibility(transform, box);
            _epoch = epoch;
        }
        return _shows;
    }
    // The quad changed: the next call works the answer out again.
    void forget() { _epoch = 0; }

private:
    uint32_t _epoch = 0;
    bool _shows = true;
};

} // namespace cocos2d
