#pragma once
// Transitions that turn the old scene away and the new one in, in depth, with an orbit camera:
// about the vertical axis (FlipX), the horizontal one (FlipY) or a diagonal (FlipAngular), and the
// same while the scenes shrink to half their size and grow back (ZoomFlip...). The old scene turns
// in the first half of the time, the new one in the second; the orientation picks the direction.
#include "2d/CCTransition.h"

namespace cocos2d {

// A transition with an orientation (TransitionScene::Orientation).
class TransitionSceneOriented : public TransitionScene {
public:
    static TransitionSceneOriented* create(float t, Scene* scene, Orientation orientation);
    bool initWithDuration(float t, Scene* scene, Orientation orientation);
    Orientation getOrientation() const { return _orientation; }

    TransitionSceneOriented() : _orientation(Orientation::LEFT_OVER) {}

protected:
    Orientation _orientation;
};

#define CC_DECLARE_FLIP(CLASS)                                                                             \
    class CLASS : public TransitionSceneOriented {                                                         \
    public:                                                                                                \
        static CLASS* create(float t, Scene* scene, Orientation orientation);                              \
        static CLASS* create(float t, Scene* scene);                                                       \
        virtual void onEnter() override;                                                                   \
    }

CC_DECLARE_FLIP(TransitionFlipX);
CC_DECLARE_FLIP(TransitionFlipY);
CC_DECLARE_FLIP(TransitionFlipAngular);
CC_DECLARE_FLIP(TransitionZoomFlipX);
CC_DECLARE_FLIP(TransitionZoomFlipY);
CC_DECLARE_FLIP(TransitionZoomFlipAngular);
#undef CC_DECLARE_FLIP

} // namespace cocos2d
