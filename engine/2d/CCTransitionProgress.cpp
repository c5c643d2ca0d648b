/*
 * Shows one scene's picture through a progress timer that is animated across the transition's
 * duration. On entry, setupTransition chooses which scene to capture and the percentage range.
 * That scene is then drawn once into a window-sized render texture. The subclass hook
 * progressTimerNodeWithRenderTexture wraps the texture's sprite in a radial or bar timer. A
 * ProgressFromTo action then drives the timer from _from to _to and calls finish at the end.
 * onExit removes the timer by its tag before the base class leaves.
 */
#include "2d/CCTransitionProgress.h"
#include "2d/CCTransitionMaking.h"

#include "2d/CCActionInstant.h"
#include "2d/CCActionProgressTimer.h"
#include "base/CCDirector.h"

namespace cocos2d {

namespace {

// Tag under which onEnter adds the timer and onExit finds it again.
const int kSceneRadial = 0xc001;

// A timer over the texture's picture, centred on the window, at `percentage`.
ProgressTimer* timerOver(RenderTexture* texture, ProgressTimer::Type type, float percentage)
{
    const Size size = Director::getInstance()->getWinSize();
    // The timer draws the render texture's own sprite, so it shows exactly what was captured in
    // onEnter.
    ProgressTimer* node = ProgressTimer::create(texture->getSprite());
    // The texture's rows run bottom up: its sprite shows it flipped.
    node->getSprite()->setFlippedY(true);
    node->setType(type);
    node->setPercentage(percentage);
    node->setPosition(Vec2(size.width / 2, size.height / 2));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    return node;
}

// The midpoint is where the bar is anchored, and rate chooses which axes follow the percentage.
// For example, (1,0) changes only the width and (1,1) changes both.
ProgressTimer* barOver(RenderTexture* texture, const Vec2& midpoint, const Vec2& rate, float percentage)
{
    ProgressTimer* node = timerOver(texture, ProgressTimer::Type::BAR, percentage);
    node->setMidpoint(midpoint);
    node->setBarChangeRate(rate);
    return node;
}

} // namespace

TransitionProgress* TransitionProgress::create(float t, Scene* scene) { return makeTransition<TransitionProgress>(t, scene); }

void TransitionProgress::onEnter()
{
    TransitionScene::onEnter();
    // Must run before the capture, because it chooses _sceneToBeModified: the out scene here, the
    // in scene for in-out.
    setupTransition();

    // The picture of the scene that the timer shows, taken once.
    const Size size = Director::getInstance()->getWinSize();
    RenderTexture* texture = RenderTexture::create(int(size.width), int(size.height), Texture2D::PixelFormat::RGBA8888,
                                                   GL_DEPTH24_STENCIL8);
    if (!texture) return;
    texture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
    texture->setPosition(Vec2(size.width / 2, size.height / 2));
    texture->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Clearing to opaque black first means any area the scene does not draw shows black in the
    // picture.
    texture->beginWithClear(0, 0, 0, 1);
    // Drawing happens only between begin and end, so the scene is rendered into the texture and
    // not to the screen.
    _sceneToBeModified->visit();
    texture->end();

    // The old scene lives on in its picture.
    if (_sceneToBeModified == _outScene) hideOutShowIn();

    // The subclass builds the timer. The base class returns null and falls back to a plain delay.
    ProgressTimer* node = progressTimerNodeWithRenderTexture(texture);
    if (!node) {
        // No timer: the transition just takes its time.
        runAction(Sequence::create(DelayTime::create(_duration), CallFunc::create([this] { finish(); }), nullptr));
        return;
    }
    // With the default setup this sweeps 100 to 0, so the picture is whole at the start and gone
    // when finish runs.
    node->runAction(Sequence::create(ProgressFromTo::create(_duration, _from, _to),
                                     CallFunc::create([this] { finish(); }), nullptr));
    // Z order 2 places the picture above the scenes the base transition draws.
    addChild(node, 2, kSceneRadial);
}

void TransitionProgress::onExit()
{
    // Removed with cleanup before the base onExit, so its action cannot call finish after the
    // transition has left.
    removeChildByTag(kSceneRadial, true);
    TransitionScene::onExit();
}

void TransitionProgress::setupTransition()
{
    // Default: capture the old scene and shrink its picture from fully shown (100) to hidden (0).
    _sceneToBeModified = _outScene;
    _from = 100;
    _to = 0;
}

// Null makes onEnter wait out _duration and then finish, with no visible sweep.
ProgressTimer* TransitionProgress::progressTimerNodeWithRenderTexture(RenderTexture*) { return nullptr; }

// Defines each subclass's create and its timer hook from one body.
#define CC_DEFINE_PROGRESS(CLASS, BODY)                                                                    \
    CLASS* CLASS::create(float t, Scene* scene) { return makeTransition<CLASS>(t, scene); }                \
    ProgressTimer* CLASS::progressTimerNodeWithRenderTexture(RenderTexture* texture) { BODY }

// Each body starts its timer at 100 or 0 so that it matches _from, and the first frame shows the
// same thing as the capture. The radial timers differ only in reverse direction. The bars use a
// midpoint and rate as in barOver.
CC_DEFINE_PROGRESS(TransitionProgressRadialCCW, {
    ProgressTimer* node = timerOver(texture, ProgressTimer::Type::RADIAL, 100);
    node->setReverseDirection(false);
    return node;
})
CC_DEFINE_PROGRESS(TransitionProgressRadialCW, {
    ProgressTimer* node = timerOver(texture, ProgressTimer::Type::RADIAL, 100);
    node->setReverseDirection(true);
    return node;
})
CC_DEFINE_PROGRESS(TransitionProgressHorizontal, { return barOver(texture, Vec2(1, 0), Vec2(1, 0), 100); })
CC_DEFINE_PROGRESS(TransitionProgressVertical, { return barOver(texture, Vec2(0, 0), Vec2(0, 1), 100); })
CC_DEFINE_PROGRESS(TransitionProgressOutIn, { return barOver(texture, Vec2(0.5f, 0.5f), Vec2(1, 1), 100); })
CC_DEFINE_PROGRESS(TransitionProgressInOut, { return barOver(texture, Vec2(0.5f, 0.5f), Vec2(1, 1), 0); })
#undef CC_DEFINE_PROGRESS

void TransitionProgressInOut::setupTransition()
{
    // In-out captures the new scene and grows it from 0 to 100, so it covers the old scene by the
    // end.
    _sceneToBeModified = _inScene;
    _from = 0;
    _to = 100;
}

} // namespace cocos2d
