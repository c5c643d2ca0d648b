#pragma once
// Scene transitions made of moves, scales and turns of the two scenes, with the engine's
// numbers: the incoming scene moving in over the old one (MoveIn), both sliding (SlideIn),
// shrink-grow, roto-zoom and jump-zoom.
#include "2d/CCActionInterval.h"
#include "2d/CCTransition.h"

namespace cocos2d {

// The incoming scene moves in from one side (L, R, T, B) to (0, 0), easing out.
class TransitionMoveInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionMoveInL* create(float t, Scene* scene);
    virtual void onEnter() override;
    virtual ActionInterval* action();
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    virtual void initScenes();
};

#define CC_DECLARE_MOVE_IN(CLASS)                                                                          \
    class CLASS : public TransitionMoveInL {                                                               \
    public:                                                                                                \
        static CLASS* create(float t, Scene* scene);                                                       \
                                                                                                           \
    protected:                                                                                             \
        virtual void initScenes() override;                                                                \
    }

CC_DECLARE_MOVE_IN(TransitionMoveInR);
CC_DECLARE_MOVE_IN(TransitionMoveInT);
CC_DECLARE_MOVE_IN(TransitionMoveInB);
#undef CC_DECLARE_MOVE_IN

// Both scenes slide together by the window's size (less half a point), easing out; the old scene
// is on top when the new one comes from the left or the top.
class TransitionSlideInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSlideInL* create(float t, Scene* scene);
    virtual void onEnter() override;
    virtual ActionInterval* action();
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    virtual void initScenes();
    virtual void sceneOrder() override { _isInSceneOnTop = false; }
};

#define CC_DECLARE_SLIDE_IN(CLASS)                                                                         \
    class CLASS : public TransitionSlideInL {                                                              \
    public:                                                                                                \
        static CLASS* create(float t, Scene* scene);                                                       \
        virtual ActionInterval* action() override;                                                         \
                                                                                                           \
    protected:                                                                                             \
        virtual void initScenes() override;                                                                \
        virtual void sceneOrder() override;                                                                \
    }

CC_DECLARE_SLIDE_IN(TransitionSlideInR);
CC_DECLARE_SLIDE_IN(TransitionSlideInT);
CC_DECLARE_SLIDE_IN(TransitionSlideInB);
#undef CC_DECLARE_SLIDE_IN

// The old scene shrinks while the new one grows, easing out.
class TransitionShrinkGrow : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionShrinkGrow* create(float t, Scene* scene);
    virtual void onEnter() override;
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) override;
};

// The old scene spins away shrinking in the first half; the new one spins in growing in the second.
class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create(float t, Scene* scene);
    virtual void onEnter() override;
};

// The old scene shrinks and jumps away; the new one jumps in and grows.
class TransitionJumpZoom : public TransitionScene {
public:
    static TransitionJumpZoom* create(float t, Scene* scene);
    virtual void onEnter() override;
};

} // namespace cocos2d
