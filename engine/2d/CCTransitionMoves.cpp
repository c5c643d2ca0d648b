/*
 * Transitions here are built from moves, scales and turns applied straight to the two scenes. Each
 * onEnter calls the base onEnter before setting the start position, scale or anchor of the scenes.
 * It then runs actions on them, with finish queued after the action that ends last. MoveIn kinds
 * change only the incoming scene's start point, while SlideIn kinds also change the move's
 * direction and which scene is on top. Distances come from the window size, which is read from the
 * Director each time.
 */
#include "2d/CCTransitionMoves.h"
#include "2d/CCTransitionMaking.h"

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "base/CCDirector.h"

namespace cocos2d {

namespace {

// A slide stops half a point short of the window's size, as the engine's does.
const float kSlideAdjust = 0.5f;

// The size is read afresh on each call rather than cached.
Size winSize()
{
    return Director::getInstance()->getWinSize();
}

} // namespace

// ---------------------------------------------------------------- MoveIn

TransitionMoveInL* TransitionMoveInL::create(float t, Scene* scene)
{
    return makeTransition<TransitionMoveInL>(t, scene);
}

void TransitionMoveInL::onEnter()
{
    TransitionScene::onEnter();
    initScenes();
    // Only the new scene moves; the old one stays put underneath it until finish.
    _inScene->runAction(Sequence::create(easeActionWithAction(action()), CallFunc::create([this] { finish(); }), nullptr));
}

ActionInterval* TransitionMoveInL::action()
{
    // The target is always (0, 0), so each MoveIn kind needs only its own starting point.
    return MoveTo::create(_duration, Vec2::ZERO);
}

ActionInterval* TransitionMoveInL::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, 2.0f);
}

void TransitionMoveInL::initScenes()
{
    // On a 960-wide window the scene starts at x = -960, just off the left edge.
    _inScene->setPosition(Vec2(-winSize().width, 0));
}

TransitionMoveInR* TransitionMoveInR::create(float t, Scene* scene)
{
    return makeTransition<TransitionMoveInR>(t, scene);
}
void TransitionMoveInR::initScenes() { _inScene->setPosition(Vec2(winSize().width, 0)); }

TransitionMoveInT* TransitionMoveInT::create(float t, Scene* scene)
{
    return makeTransition<TransitionMoveInT>(t, scene);
}
void TransitionMoveInT::initScenes() { _inScene->setPosition(Vec2(0, winSize().height)); }

TransitionMoveInB* TransitionMoveInB::create(float t, Scene* scene)
{
    return makeTransition<TransitionMoveInB>(t, scene);
}
void TransitionMoveInB::initScenes() { _inScene->setPosition(Vec2(0, -winSize().height)); }

// ---------------------------------------------------------------- SlideIn

TransitionSlideInL* TransitionSlideInL::create(float t, Scene* scene)
{
    return makeTransition<TransitionSlideInL>(t, scene);
}

void TransitionSlideInL::onEnter()
{
    TransitionScene::onEnter();
    initScenes();
    // action() is called twice so each scene gets its own move. finish hangs on the old scene's
    // move, which has the same length.
    _inScene->runAction(easeActionWithAction(action()));
    _outScene->runAction(
        Sequence::create(easeActionWithAction(action()), CallFunc::create([this] { finish(); }), nullptr));
}

ActionInterval* TransitionSlideInL::action()
{
    // On a 960-wide window both scenes move right by 959.5.
    return MoveBy::create(_duration, Vec2(winSize().width - kSlideAdjust, 0));
}

ActionInterval* TransitionSlideInL::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, 2.0f);
}

void TransitionSlideInL::initScenes()
{
    // The new scene starts exactly one move-length away: -959.5 + 959.5 ends at 0.
    _inScene->setPosition(Vec2(-(winSize().width - kSlideAdjust), 0));
}

TransitionSlideInR* TransitionSlideInR::create(float t, Scene* scene)
{
    return makeTransition<TransitionSlideInR>(t, scene);
}
// From the right, the new scene is on top; from the left, the inherited order puts the old one on
// top.
void TransitionSlideInR::sceneOrder() { _isInSceneOnTop = true; }
void TransitionSlideInR::initScenes() { _inScene->setPosition(Vec2(winSize().width - kSlideAdjust, 0)); }
ActionInterval* TransitionSlideInR::action()
{
    return MoveBy::create(_duration, Vec2(-(winSize().width - kSlideAdjust), 0));
}

TransitionSlideInT* TransitionSlideInT::create(float t, Scene* scene)
{
    return makeTransition<TransitionSlideInT>(t, scene);
}
// From the top, the old scene stays on top while the new one slides down under it.
void TransitionSlideInT::sceneOrder() { _isInSceneOnTop = false; }
void TransitionSlideInT::initScenes() { _inScene->setPosition(Vec2(0, winSize().height - kSlideAdjust)); }
ActionInterval* TransitionSlideInT::action()
{
    return MoveBy::create(_duration, Vec2(0, -(winSize().height - kSlideAdjust)));
}

TransitionSlideInB* TransitionSlideInB::create(float t, Scene* scene)
{
    return makeTransition<TransitionSlideInB>(t, scene);
}
// From the bottom, the new scene slides up over the old one.
void TransitionSlideInB::sceneOrder() { _isInSceneOnTop = true; }
void TransitionSlideInB::initScenes() { _inScene->setPosition(Vec2(0, -(winSize().height - kSlideAdjust))); }
ActionInterval* TransitionSlideInB::action()
{
    return MoveBy::create(_duration, Vec2(0, winSize().height - kSlideAdjust));
}

// ---------------------------------------------------------------- ShrinkGrow, RotoZoom, JumpZoom

TransitionShrinkGrow* TransitionShrinkGrow::create(float t, Scene* scene)
{
    return makeTransition<TransitionShrinkGrow>(t, scene);
}

void TransitionShrinkGrow::onEnter()
{
    TransitionScene::onEnter();
    // The new scene starts nearly invisible at 0.001 scale rather than zero.
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    // The new scene grows about a point two-thirds across, while the old one shrinks toward a
    // point one-third across.
    _inScene->setAnchorPoint(Vec2(2 / 3.0f, 0.5f));
    _outScene->setAnchorPoint(Vec2(1 / 3.0f, 0.5f));
    _inScene->runAction(easeActionWithAction(ScaleTo::create(_duration, 1.0f)));
    // The old scene shrinks to 0.01, and finish runs once that eased shrink ends.
    _outScene->runAction(Sequence::create(easeActionWithAction(ScaleTo::create(_duration, 0.01f)),
                                          CallFunc::create([this] { finish(); }), nullptr));
}

ActionInterval* TransitionShrinkGrow::easeActionWithAction(ActionInterval* action)
{
    return EaseOut::create(action, 2.0f);
}

TransitionRotoZoom* TransitionRotoZoom::create(float t, Scene* scene)
{
    return makeTransition<TransitionRotoZoom>(t, scene);
}

void TransitionRotoZoom::onEnter()
{
    TransitionScene::onEnter();
    _inScene->setScale(0.001f);
    _outScene->setScale(1.0f);
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    // In the first half the scene scales by 0.001 while it turns 720 degrees, and it then waits
    // out the second half.
    auto* rotozoom = Sequence::create(
        Spawn::create(ScaleBy::create(_duration / 2, 0.001f), RotateBy::create(_duration / 2, 360 * 2), nullptr),
        DelayTime::create(_duration / 2), nullptr);
    _outScene->runAction(rotozoom);
    // Reversing the sequence puts the delay first, then scales by 1/0.001 = 1000 and turns back
    // 720 degrees. The new scene therefore goes from 0.001 to full size in the second half.
    _inScene->runAction(Sequence::create(rotozoom->reverse(), CallFunc::create([this] { finish(); }), nullptr));
}

TransitionJumpZoom* TransitionJumpZoom::create(float t, Scene* scene)
{
    return makeTransition<TransitionJumpZoom>(t, scene);
}

void TransitionJumpZoom::onEnter()
{
    TransitionScene::onEnter();
    const Size s = winSize();
    _inScene->setScale(0.5f);
    // The new scene waits at half size, one window width to the right.
    _inScene->setPosition(Vec2(s.width, 0));
    _inScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    _outScene->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Each jump takes a quarter of the time, moving left by the window width in 2 hops that rise a
    // quarter of that width: 240 on a 960-wide window.
    auto* jump = JumpBy::create(_duration / 4, Vec2(-s.width, 0), s.width / 4, 2);
    // The old scene shrinks in the first quarter, then jumps off to the left in the second.
    auto* jumpZoomOut = Sequence::create(ScaleTo::create(_duration / 4, 0.5f), jump, nullptr);
    // The jump is cloned because the original already belongs to the old scene's sequence. The new
    // scene jumps in and then grows, in the third and fourth quarters.
    auto* jumpZoomIn = Sequence::create(jump->clone(), ScaleTo::create(_duration / 4, 1.0f), nullptr);
    _outScene->runAction(jumpZoomOut);
    _inScene->runAction(Sequence::create(DelayTime::create(_duration / 2), jumpZoomIn,
                                         CallFunc::create([this] { finish(); }), nullptr));
}

} // namespace cocos2d
