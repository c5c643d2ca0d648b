/*
 * Six flip transitions come from one macro, and each one's onEnter hands its scenes to runFlip.
 * runFlip builds two orbit-camera actions from the axis tilt and from the angles that anglesFor
 * picks for the direction. The old scene turns a quarter turn in the first half of the time and is
 * then hidden. The new scene stays hidden for that half, then shows, turns its quarter and calls
 * finish. Creation goes through makeOriented, which inits with an orientation and autoreleases.
 */
#include "2d/CCTransitionFlips.h"

#include "2d/CCActionCamera.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"

namespace cocos2d {

namespace {

template <class T>
T* makeOriented(float t, Scene* scene, TransitionScene::Orientation orientation)
{
    auto* transition = new T();
    // On a refused init the object is deleted here and null is returned, so the caller never gets
    // a half-made transition.
    if (!transition->initWithDuration(t, scene, orientation)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

// The orbits of one flip: the old scene from 0 by a quarter turn, the new one from three quarters
// (or one) on by a quarter turn, both the same way round.
struct FlipAngles {
    // Start angle and turn, in degrees about the camera's Z, for the incoming and the outgoing
    // scene.
    float inAngleZ, inDeltaZ, outAngleZ, outDeltaZ;
};

FlipAngles anglesFor(bool forward)
{
    // Forward: the new scene goes from 270 by 90 to 360, the same as 0, while the old one goes
    // from 0 to 90. Backward mirrors both: 90 down to 0, and 0 down to -90.
    return forward ? FlipAngles{270, 90, 0, 90} : FlipAngles{90, -90, 0, -90};
}

// Runs the flip: `inAngleX`/`outAngleX` tilt the axis (0 vertical, 90 horizontal, +-45 diagonal);
// with `zoom` the scenes are at half size while turned away.
void runFlip(TransitionScene* self, Scene* inScene, Scene* outScene, float duration, bool forward, float inAngleX,
             float outAngleX, bool zoom)
{
    const FlipAngles a = anglesFor(forward);
    // Each scene turns for half the time: with 1 second, each turn takes 0.5 s.
    const float half = duration / 2;
    // Hidden so the new scene does not show while the old one is still turning away.
    inScene->setVisible(false);
    // The radius stays 1 and the X tilt stays fixed, so only the Z angle moves during the turn.
    FiniteTimeAction* inTurn = OrbitCamera::create(half, 1, 0, a.inAngleZ, a.inDeltaZ, inAngleX, 0);
    FiniteTimeAction* outTurn = OrbitCamera::create(half, 1, 0, a.outAngleZ, a.outDeltaZ, outAngleX, 0);
    if (zoom) {
        inTurn = Spawn::create(inTurn, ScaleTo::create(half, 1), Show::create(), nullptr);
        outTurn = Spawn::create(outTurn, ScaleTo::create(half, 0.5f), nullptr);
        // The scene starts at half size so that ScaleTo(1) in its spawn grows it back while it
        // turns.
        inScene->setScale(0.5f);
    }
    // Both sequences wait half the time before turning the new scene in. With zoom the Show sits
    // inside the spawn, so the scene appears as the turn starts. finish runs only after the new
    // scene's turn, at the full duration.
    auto* inAction = zoom ? Sequence::create(DelayTime::create(half), inTurn, Show::create(),
                                             CallFunc::create([self] { self->finish(); }), nullptr)
                          : Sequence::create(DelayTime::create(half), Show::create(), inTurn,
                                             CallFunc::create([self] { self->finish(); }), nullptr);
    // Hidden once edge-on; the trailing delay makes the old scene's sequence last the whole
    // duration as well.
    auto* outAction = Sequence::create(outTurn, Hide::create(), DelayTime::create(half), nullptr);
    inScene->runAction(inAction);
    outScene->runAction(outAction);
}

} // namespace

TransitionSceneOriented* TransitionSceneOriented::create(float t, Scene* scene, Orientation orientation)
{
    return makeOriented<TransitionSceneOriented>(t, scene, orientation);
}

bool TransitionSceneOriented::initWithDuration(float t, Scene* scene, Orientation orientation)
{
    // The orientation is stored only once the base init has succeeded.
    if (!TransitionScene::initWithDuration(t, scene)) return false;
    _orientation = orientation;
    return true;
}

// Each class gets a create with an explicit orientation and one using its default. onEnter runs
// the base onEnter before runFlip. The flip runs forward only when the orientation equals
// FORWARD_ORIENTATION, so any other value runs it backward.
#define CC_DEFINE_FLIP(CLASS, DEFAULT_ORIENTATION, FORWARD_ORIENTATION, IN_ANGLE_X, OUT_ANGLE_X, ZOOM)       \
    CLASS* CLASS::create(float t, Scene* scene, Orientation orientation)                                   \
    {                                                                                                      \
        return makeOriented<CLASS>(t, scene, orientation);                                                 \
    }                                                                                                      \
    CLASS* CLASS::create(float t, Scene* scene) { return create(t, scene, Orientation::DEFAULT_ORIENTATION); } \
    void CLASS::onEnter()                                                                                  \
    {                                                                                                      \
        TransitionSceneOriented::onEnter();                                                                \
        runFlip(this, _inScene, _outScene, _duration, _orientation == Orientation::FORWARD_ORIENTATION,     \
                IN_ANGLE_X, OUT_ANGLE_X, ZOOM);                                                            \
    }

// The in and out tilts are 0 and 0 for X, 90 and 90 for Y, and -45 and 45 for Angular. Each
// class's default orientation is its forward one, so create without an orientation flips forward.
CC_DEFINE_FLIP(TransitionFlipX, RIGHT_OVER, RIGHT_OVER, 0, 0, false)
CC_DEFINE_FLIP(TransitionFlipY, UP_OVER, UP_OVER, 90, 90, false)
CC_DEFINE_FLIP(TransitionFlipAngular, RIGHT_OVER, RIGHT_OVER, -45, 45, false)
CC_DEFINE_FLIP(TransitionZoomFlipX, RIGHT_OVER, RIGHT_OVER, 0, 0, true)
CC_DEFINE_FLIP(TransitionZoomFlipY, UP_OVER, UP_OVER, 90, 90, true)
CC_DEFINE_FLIP(TransitionZoomFlipAngular, RIGHT_OVER, RIGHT_OVER, -45, 45, true)
#undef CC_DEFINE_FLIP

} // namespace cocos2d
