/*
 * Grid transitions draw a scene through a retained NodeGrid proxy rather than having that scene
 * draw itself. onEnter first points the proxy at a scene and enters it. It then runs a grid action
 * on the proxy, followed by finish and StopGrid. onExit clears the target and exits the proxy
 * before the base onExit. draw calls Scene::draw and then visits the proxy, and for the tile kinds
 * the new scene too, in the order _isInSceneOnTop gives. The virtual action, actionWithSize and
 * easeActionWithAction hooks let subclasses change the grid action or its easing.
 */
#include "2d/CCTransitionGrids.h"
#include "2d/CCTransitionMaking.h"

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionTiledGrid.h"
#include "base/CCDirector.h"

namespace cocos2d {

namespace {

// Tiles about square on the window: 12 rows, as many columns as the aspect gives.
Size tilesForWindow()
{
    const Size s = Director::getInstance()->getWinSize();
    // A zero height would divide by zero, so the aspect falls back to 1 and the grid becomes 12 by
    // 12.
    const float aspect = s.height > 0 ? s.width / s.height : 1;
    // The columns are truncated: 960x640 gives aspect 1.5 and 18 columns, while 1000x640 gives
    // 18.75, which also becomes 18.
    return Size(float(int(12 * aspect)), 12);
}

// Draws the new scene and the proxy of the old one in the transition's order.
void drawWithProxy(Renderer* renderer, const Mat4& transform, uint32_t flags, bool inOnTop, Node* inScene, Node* outProxy)
{
    // When the new scene is on top, the proxy is visited first so the new scene draws over it.
    if (inOnTop) {
        outProxy->visit(renderer, transform, flags);
        inScene->visit(renderer, transform, flags);
    } else {
        inScene->visit(renderer, transform, flags);
        outProxy->visit(renderer, transform, flags);
    }
}

NodeGrid* newProxy()
{
    NodeGrid* proxy = NodeGrid::create();
    // NodeGrid::create hands back an autoreleased object. This retain keeps it for the
    // transition's life and is balanced by CC_SAFE_RELEASE in each destructor.
    proxy->retain();
    return proxy;
}

} // namespace

// ---- TurnOffTiles

TransitionTurnOffTiles::TransitionTurnOffTiles() : _outSceneProxy(newProxy()) {}

TransitionTurnOffTiles::~TransitionTurnOffTiles() { CC_SAFE_RELEASE(_outSceneProxy); }

TransitionTurnOffTiles* TransitionTurnOffTiles::create(float t, Scene* scene)
{
    return makeTransition<TransitionTurnOffTiles>(t, scene);
}

void TransitionTurnOffTiles::onEnter()
{
    TransitionScene::onEnter();
    _outSceneProxy->setTarget(_outScene);
    _outSceneProxy->onEnter();
    ActionInterval* action = easeActionWithAction(TurnOffTiles::create(_duration, tilesForWindow()));
    // finish comes before StopGrid, so the transition ends while the last tiled frame is still in
    // place.
    _outSceneProxy->runAction(
        Sequence::create(action, CallFunc::create([this] { finish(); }), StopGrid::create(), nullptr));
}

void TransitionTurnOffTiles::onExit()
{
    // Clearing the target before exiting stops the proxy from holding on to the old scene.
    _outSceneProxy->setTarget(nullptr);
    _outSceneProxy->onExit();
    TransitionScene::onExit();
}

void TransitionTurnOffTiles::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    // sceneOrder keeps _isInSceneOnTop false, so the new scene is drawn first and the old scene's
    // tiles vanish over it.
    drawWithProxy(renderer, transform, flags, _isInSceneOnTop, _inScene, _outSceneProxy);
}

ActionInterval* TransitionTurnOffTiles::easeActionWithAction(ActionInterval* action) { return action; }

// ---- SplitCols / SplitRows

TransitionSplitCols::TransitionSplitCols() : _gridProxy(newProxy()) {}

TransitionSplitCols::~TransitionSplitCols() { CC_SAFE_RELEASE(_gridProxy); }

TransitionSplitCols* TransitionSplitCols::create(float t, Scene* scene)
{
    return makeTransition<TransitionSplitCols>(t, scene);
}

void TransitionSplitCols::onEnter()
{
    TransitionScene::onEnter();
    _gridProxy->setTarget(_outScene);
    _gridProxy->onEnter();
    ActionInterval* split = action();
    // One split action covers the first half on the old scene. The target is then moved to the new
    // scene, and the split's reverse brings its columns back. The easing wraps the whole sequence:
    // with 2 s, the split takes 1 s and the return 1 s under one ease.
    auto* seq = Sequence::create(split, CallFunc::create([this] { switchTargetToInscene(); }), split->reverse(), nullptr);
    _gridProxy->runAction(Sequence::create(easeActionWithAction(seq), CallFunc::create([this] { finish(); }),
                                           StopGrid::create(), nullptr));
}

void TransitionSplitCols::switchTargetToInscene() { _gridProxy->setTarget(_inScene); }

void TransitionSplitCols::onExit()
{
    _gridProxy->setTarget(nullptr);
    _gridProxy->onExit();
    TransitionScene::onExit();
}

void TransitionSplitCols::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    // Only the proxy is visited, so the new scene is seen only once the proxy targets it, after
    // the switch.
    _gridProxy->visit(renderer, transform, flags);
}

ActionInterval* TransitionSplitCols::action() { return SplitCols::create(_duration / 2.0f, 3); }

ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* action)
{
    return EaseInOut::create(action, 3.0f);
}

TransitionSplitRows* TransitionSplitRows::create(float t, Scene* scene)
{
    return makeTransition<TransitionSplitRows>(t, scene);
}

// Only the split action differs; the setup, the easing and the drawing are all inherited.
ActionInterval* TransitionSplitRows::action() { return SplitRows::create(_duration / 2.0f, 3); }

// ---- FadeTR and its kinds

TransitionFadeTR::TransitionFadeTR() : _outSceneProxy(newProxy()) {}

TransitionFadeTR::~TransitionFadeTR() { CC_SAFE_RELEASE(_outSceneProxy); }

TransitionFadeTR* TransitionFadeTR::create(float t, Scene* scene) { return makeTransition<TransitionFadeTR>(t, scene); }

void TransitionFadeTR::onEnter()
{
    TransitionScene::onEnter();
    _outSceneProxy->setTarget(_outScene);
    _outSceneProxy->onEnter();
    // The hook picks the corner or edge the tiles fade from; the ease hook leaves the action
    // unchanged here.
    ActionInterval* action = actionWithSize(tilesForWindow());
    _outSceneProxy->runAction(Sequence::create(easeActionWithAction(action), CallFunc::create([this] { finish(); }),
                                               StopGrid::create(), nullptr));
}

void TransitionFadeTR::onExit()
{
    _outSceneProxy->setTarget(nullptr);
    _outSceneProxy->onExit();
    TransitionScene::onExit();
}

void TransitionFadeTR::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    drawWithProxy(renderer, transform, flags, _isInSceneOnTop, _inScene, _outSceneProxy);
}

ActionInterval* TransitionFadeTR::actionWithSize(const Size& size) { return FadeOutTRTiles::create(_duration, size); }

ActionInterval* TransitionFadeTR::easeActionWithAction(ActionInterval* action) { return action; }

// Each fade kind swaps only the tile action, always over the full duration on the window-sized
// grid.
#define CC_DEFINE_FADE_TILES(CLASS, ACTION)                                                                \
    CLASS* CLASS::create(float t, Scene* scene) { return makeTransition<CLASS>(t, scene); }                \
    ActionInterval* CLASS::actionWithSize(const Size& size) { return ACTION::create(_duration, size); }

CC_DEFINE_FADE_TILES(TransitionFadeBL, FadeOutBLTiles)
CC_DEFINE_FADE_TILES(TransitionFadeUp, FadeOutUpTiles)
CC_DEFINE_FADE_TILES(TransitionFadeDown, FadeOutDownTiles)
#undef CC_DEFINE_FADE_TILES

} // namespace cocos2d
