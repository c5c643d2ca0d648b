/*
 * TransitionScene retains the incoming and outgoing scenes and draws both each frame, in an order
 * that sceneOrder chooses. It forwards their lifecycle calls: onEnter starts the outgoing scene's
 * exit and enters the incoming one, and onExit exits the outgoing one and completes the incoming
 * one's entry. Input is off between the two. finish resets both scenes and schedules setNewScene,
 * which gives the director the incoming scene. TransitionFade lays a colour layer on top that
 * fades in, swaps which scene is visible at its midpoint, fades out, then calls finish.
 */
#include "2d/CCTransition.h"

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLayerColor.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/ccMacros.h"

namespace cocos2d {

namespace {
// The tag lets onExit find and remove the fade layer.
const int kSceneFade = static_cast<int>(0xFADEFADEu);
}

TransitionScene* TransitionScene::create(float t, Scene* scene)
{
    auto* s = new TransitionScene();
    if (s->initWithDuration(t, scene)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

TransitionScene::TransitionScene()
: _inScene(nullptr), _outScene(nullptr), _duration(0), _isInSceneOnTop(true), _isSendCleanupToScene(false)
{
}

TransitionScene::~TransitionScene()
{
    CC_SAFE_RELEASE(_inScene);
    CC_SAFE_RELEASE(_outScene);
}

bool TransitionScene::initWithDuration(float t, Scene* scene)
{
    // Checked before anything is retained.
    if (!scene) {
        CCLOG("TransitionScene: the scene to go to is null; no transition is made");
        return false;
    }
    if (!Scene::init()) return false;
    _duration = t;
    _inScene = scene;
    _inScene->retain();
    // When no scene is running yet, this is null.
    _outScene = Director::getInstance()->getRunningScene();
    if (!_outScene) {
        // Nothing to leave: an empty scene stands in.
        _outScene = Scene::create();
        _outScene->init();
    }
    // Both scenes are retained here and released in the destructor, including when init fails
    // below and create deletes the object.
    _outScene->retain();
    if (_inScene == _outScene) {
        log("TransitionScene: the incoming scene must differ from the outgoing one");
        return false;
    }
    // Subclasses override sceneOrder to choose which scene is drawn on top.
    sceneOrder();
    return true;
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    // The scene visited later draws over the earlier one.
    if (_isInSceneOnTop) {
        _outScene->visit(renderer, transform, flags);
        _inScene->visit(renderer, transform, flags);
    } else {
        _inScene->visit(renderer, transform, flags);
        _outScene->visit(renderer, transform, flags);
    }
}

// Both scenes return to an untransformed state; the outgoing one is hidden.
void TransitionScene::finish()
{
    _inScene->setVisible(true);
    _inScene->setPosition(Vec2::ZERO);
    _inScene->setScale(1.0f);
    _inScene->setRotation(0.0f);
    _outScene->setVisible(false);
    _outScene->setPosition(Vec2::ZERO);
    _outScene->setScale(1.0f);
    _outScene->setRotation(0.0f);
    // setNewScene unschedules itself on its first call, so the scene is replaced once, on a later
    // tick.
    schedule(schedule_selector(TransitionScene::setNewScene), 0);
}

void TransitionScene::setNewScene(float)
{
    unschedule(schedule_selector(TransitionScene::setNewScene));
    Director* director = Director::getInstance();
    // Read before replaceScene; cleanup() uses it to decide whether to clean up the outgoing
    // scene.
    _isSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(_inScene);
    // Turns back on the input that onEnter turned off.
    _eventDispatcher->setEnabled(true);
    _outScene->setVisible(true);
}

void TransitionScene::hideOutShowIn()
{
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    // Input stays off for the whole transition.
    _eventDispatcher->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    _eventDispatcher->setEnabled(true);
    _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (_isSendCleanupToScene) _outScene->cleanup();
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, scene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

TransitionFade* TransitionFade::create(float duration, Scene* scene)
{
    return create(duration, scene, Color3B::BLACK);
}

bool TransitionFade::initWithDuration(float t, Scene* scene, const Color3B& color)
{
    if (!TransitionScene::initWithDuration(t, scene)) return false;
    // Alpha 0 makes the layer start transparent, so FadeIn takes it to full colour.
    _color = Color4B(color.r, color.g, color.b, 0);
    return true;
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    auto* layer = LayerColor::create(_color);
    // The incoming scene stays hidden until hideOutShowIn runs at the midpoint.
    _inScene->setVisible(false);
    addChild(layer, 2, kSceneFade);
    // Each half takes half the duration: 2 seconds gives 1 second to the colour and 1 second back.
    layer->runAction(Sequence::create(FadeIn::create(_duration / 2),
                                      CallFunc::create([this] { hideOutShowIn(); }),
                                      FadeOut::create(_duration / 2),
                                      CallFunc::create([this] { finish(); }), nullptr));
}

void TransitionFade::onExit()
{
    TransitionScene::onExit();
    // The layer is removed without cleanup.
    removeChildByTag(kSceneFade, false);
}

} // namespace cocos2d
