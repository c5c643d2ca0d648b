#pragma once
// Transitions drawn through a grid: the old scene's tiles turn off in random order (TurnOffTiles)
// or fade from a corner or an edge (FadeTR, FadeBL, FadeUp, FadeDown) over the new scene, or the
// old scene splits into columns or rows that slide off and the new one's slide in (SplitCols,
// SplitRows). A NodeGrid standing in for the scene draws it; the scene stays where it is.
#include "2d/CCNodeGrid.h"
#include "2d/CCTransition.h"

namespace cocos2d {

class TransitionTurnOffTiles : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionTurnOffTiles* create(float t, Scene* scene);
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) override;
    virtual void onEnter() override;
    virtual void onExit() override;
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    TransitionTurnOffTiles();
    virtual ~TransitionTurnOffTiles();

protected:
    virtual void sceneOrder() override { _isInSceneOnTop = false; }
    NodeGrid* _outSceneProxy;
};

// Three columns of the old scene slide off, alternately down and up, in the first half; the new
// scene's come back in the second (eased in and out).
class TransitionSplitCols : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSplitCols* create(float t, Scene* scene);
    virtual ActionInterval* action();
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) override;
    virtual void onEnter() override;
    virtual void onExit() override;
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    TransitionSplitCols();
    virtual ~TransitionSplitCols();

protected:
    void switchTargetToInscene();
    NodeGrid* _gridProxy;
};

// The same with three rows, alternately left and right.
class TransitionSplitRows : public TransitionSplitCols {
public:
    static TransitionSplitRows* create(float t, Scene* scene);
    virtual ActionInterval* action() override;
};

class TransitionFadeTR : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionFadeTR* create(float t, Scene* scene);
    virtual ActionInterval* actionWithSize(const Size& size);
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) override;
    virtual void onEnter() override;
    virtual void onExit() override;
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    TransitionFadeTR();
    virtual ~TransitionFadeTR();

protected:
    virtual void sceneOrder() override { _isInSceneOnTop = false; }
    NodeGrid* _outSceneProxy;
};

#define CC_DECLARE_FADE_TILES(CLASS)                                                                       \
    class CLASS : public TransitionFadeTR {                                                                \
    public:                                                                                                \
        static CLASS* create(float t, Scene* scene);                                                       \
        virtual ActionInterval* actionWithSize(const Size& size) override;                                 \
    }

CC_DECLARE_FADE_TILES(TransitionFadeBL);
CC_DECLARE_FADE_TILES(TransitionFadeUp);
CC_DECLARE_FADE_TILES(TransitionFadeDown);
#undef CC_DECLARE_FADE_TILES

} // namespace cocos2d
