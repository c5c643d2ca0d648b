/*
 * Keeps the one shared director that runs the game: it owns the scheduler, action manager, event
 * dispatcher, renderer, texture cache and the three matrix stacks, and it drives each frame. A
 * platform loop calls mainLoop or mainLoop(dt), which goes to frameStep and then drawScene.
 * drawScene runs the scheduler update, swaps in a pending scene, visits and renders the scene, and
 * swaps the buffers. The scene calls (runWithScene, pushScene, replaceScene, popScene,
 * popToSceneStackLevel) only edit the stack and set _nextScene; the switch itself waits for
 * setNextScene inside the next drawn frame. end() likewise only flags the director, and the next
 * frameStep purges and releases it. Other threads reach it only through the guarded live-scheduler
 * pointer.
 */
#include "base/CCDirector.h"

#include <algorithm>
#include <cfloat>
#include <mutex>

#include "2d/CCActionManager.h"
#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCEventCustom.h"
#include "base/CCEventDispatcher.h"
#include "base/CCScheduler.h"
#include "base/ccMacros.h"
#include "platform/CCGL.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGLView.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";

Director* Director::s_sharedDirector = nullptr;

namespace {
// The scheduler of the director that runs, for threads that post to it; guarded, because the main
// thread ends the director while other threads may be posting.
std::mutex& liveSchedulerMutex()
{
    static std::mutex m;
    return m;
}
Scheduler*& liveScheduler()
{
    static Scheduler* s = nullptr;
    return s;
}
// Compare-and-set under the lock. A null onlyIf sets unconditionally; otherwise the pointer
// changes only while it still holds onlyIf, so an old director that is going away cannot clear the
// scheduler of a newer one.
void setLiveScheduler(Scheduler* scheduler, Scheduler* onlyIf)
{
    std::lock_guard<std::mutex> lock(liveSchedulerMutex());
    if (!onlyIf || liveScheduler() == onlyIf) liveScheduler() = scheduler;
}

// Function-local statics, so hooks registered from static initialisers in other files find the
// vector already built.
std::vector<std::function<void()>>& purgeHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// Each event carries the director as user data and is allocated once here; the destructor releases
// all four.
EventCustom* makeDirectorEvent(const char* name, Director* director)
{
    auto* ev = new EventCustom(name);
    ev->setUserData(director);
    return ev;
}
} // namespace

// The first call makes a DisplayLinkDirector and runs its init; later calls return the same object
// until purgeDirector's release deletes it and the destructor nulls s_sharedDirector.
Director* Director::getInstance()
{
    if (!s_sharedDirector) {
        s_sharedDirector = new DisplayLinkDirector();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

void Director::destroyInstance()
{
    if (s_sharedDirector) {
        s_sharedDirector->purgeDirector();
    }
    // Objects autoreleased by the old director's scenes go now, not in some later frame.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

bool Director::performInCocosThreadIfRunning(const std::function<void()>& fn)
{
    // The lock is held across the post, so a purge running at the same time on the main thread
    // waits until fn has been queued rather than clearing the scheduler in between.
    std::lock_guard<std::mutex> lock(liveSchedulerMutex());
    if (!liveScheduler()) return false;
    liveScheduler()->performFunctionInCocosThread(fn);
    return true;
}

void Director::addPurgeCachedDataHook(const std::function<void()>& hook)
{
    // An empty function is ignored; registering the same hook twice keeps both copies, and it then
    // runs twice.
    if (hook) purgeHooks().push_back(hook);
}

// _invalid starts true: no frame draws until startAnimation, which runWithScene calls.
// _haveLastUpdate false makes the first measured delta 0.
Director::Director()
    : _purgeDirectorInNextLoop(false), _invalid(true), _scheduler(nullptr), _actionManager(nullptr),
      _eventDispatcher(nullptr), _eventProjectionChanged(nullptr), _eventAfterDraw(nullptr),
      _eventAfterVisit(nullptr), _eventAfterUpdate(nullptr), _deltaTime(0.0f), _openGLView(nullptr),
      _textureCache(nullptr), _animationInterval(1.0 / 60), _oldAnimationInterval(1.0 / 60), _displayStats(false),
      _accumDt(0.0f), _frameRate(0.0f), _paused(false), _totalFrames(0), _frames(0), _secondsPerFrame(1.0f / 60),
      _runningScene(nullptr), _nextScene(nullptr), _sendCleanupToScene(false), _haveLastUpdate(false),
      _nextDeltaTimeZero(false), _projection(Projection::DEFAULT), _contentScaleFactor(1.0f),
      _notificationNode(nullptr), _renderer(nullptr)
{
}

bool Director::init()
{
    setDefaultValues();

    _scenesStack.reserve(15);
    _scheduler = new Scheduler();
    // Unconditional: the newest director takes over posts from other threads.
    setLiveScheduler(_scheduler, nullptr);
    _actionManager = new ActionManager();
    // Actions step before every other update of the frame.
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
    _eventDispatcher = new EventDispatcher();

    _eventAfterDraw = makeDirectorEvent(EVENT_AFTER_DRAW, this);
    _eventAfterVisit = makeDirectorEvent(EVENT_AFTER_VISIT, this);
    _eventAfterUpdate = makeDirectorEvent(EVENT_AFTER_UPDATE, this);
    _eventProjectionChanged = makeDirectorEvent(EVENT_PROJECTION_CHANGED, this);

    _renderer = new Renderer();
    initMatrixStack();
    // Every director has its texture cache from the start, as code asks for it before any sprite
    // was made; memory warnings empty it of unused textures.
    registerRenderCachePurge();
    _textureCache = new TextureCache();
    return true;
}

// Null is accepted and leaves the director with no cache. Retaining before releasing keeps the new
// cache alive even if the old one was the last owner of it.
void Director::setTextureCache(TextureCache* cache)
{
    if (cache == _textureCache) return;
    CC_SAFE_RETAIN(cache);
    CC_SAFE_RELEASE(_textureCache);
    _textureCache = cache;
}

void Director::destroyTextureCache()
{
    if (!_textureCache) return;
    // Pending loads are dropped; their callbacks never run against a cache that is gone.
    _textureCache->waitForQuit();
    CC_SAFE_RELEASE_NULL(_textureCache);
}

// The live scheduler is cleared before the scheduler is released, and the action manager is
// unscheduled before either goes. The renderer was made with plain new and is deleted rather than
// released.
Director::~Director()
{
    CC_SAFE_RELEASE(_runningScene);
    CC_SAFE_RELEASE(_resetScene);
    CC_SAFE_RELEASE(_notificationNode);
    _scenesStack.clear();

    setLiveScheduler(nullptr, _scheduler);
    if (_scheduler && _actionManager) {
        _scheduler->unscheduleUpdate(_actionManager);
    }
    CC_SAFE_RELEASE(_scheduler);
    CC_SAFE_RELEASE(_actionManager);

    CC_SAFE_RELEASE(_eventAfterUpdate);
    CC_SAFE_RELEASE(_eventAfterDraw);
    CC_SAFE_RELEASE(_eventAfterVisit);
    CC_SAFE_RELEASE(_eventProjectionChanged);

    destroyTextureCache();
    delete _renderer;
    CC_SAFE_RELEASE(_eventDispatcher);
    CC_SAFE_RELEASE(_openGLView);

    if (s_sharedDirector == this) {
        s_sharedDirector = nullptr;
    }
}

void Director::setDefaultValues()
{
    _animationInterval = 1.0 / 60;
    _oldAnimationInterval = _animationInterval;
    _displayStats = false;
    _projection = Projection::DEFAULT;
}

// Afterwards each stack holds exactly one identity matrix, which popMatrix never removes.
void Director::initMatrixStack()
{
    while (!_modelViewMatrixStack.empty()) _modelViewMatrixStack.pop();
    while (!_projectionMatrixStack.empty()) _projectionMatrixStack.pop();
    while (!_textureMatrixStack.empty()) _textureMatrixStack.pop();
    _modelViewMatrixStack.push(Mat4::IDENTITY);
    _projectionMatrixStack.push(Mat4::IDENTITY);
    _textureMatrixStack.push(Mat4::IDENTITY);
    ++_projectionRevision;
}

void Director::resetMatrixStack() { initMatrixStack(); }

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type)
{
    // changingStack bumps the projection revision when the projection stack is the one reset.
    std::stack<Mat4>* s = &changingStack(type);
    s->top() = Mat4::IDENTITY;
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat)
{
    std::stack<Mat4>* s = &changingStack(type);
    // Post-multiplies: mat is applied before the matrix already on top.
    s->top() = s->top() * mat;
}

Mat4 Director::getMatrix(MATRIX_STACK_TYPE type)
{
    // A read goes through matrixStack, not changingStack, so it does not bump the revision.
    std::stack<Mat4>* s = &matrixStack(type);
    return s->top();
}

// Only the clear colour is guarded here; setAlphaBlending and setDepthTest check on their own that
// the view's GL is ready.
void Director::setGLDefaultValues()
{
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(_projection);
    if (_openGLView && _openGLView->isOpenGLReady()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

void Director::setOpenGLView(GLView* openGLView)
{
    if (openGLView == nullptr) {
        CCLOG("Director::setOpenGLView: the view is null; the current one is kept");
        return;
    }
    // Setting the same view again returns early, before the GL defaults and the renderer are
    // redone.
    if (_openGLView == openGLView) return;
    CC_SAFE_RETAIN(openGLView);
    CC_SAFE_RELEASE(_openGLView);
    _openGLView = openGLView;
    // _winSizeInPoints comes from the design resolution, so the projection set by
    // setGLDefaultValues uses it.
    if (_openGLView) {
        _winSizeInPoints = _openGLView->getDesignResolutionSize();
        setGLDefaultValues();
    }
    _renderer->initGLView();
    if (_eventDispatcher) {
        // Re-enables the dispatcher, which purgeDirector disables.
        _eventDispatcher->setEnabled(true);
    }
}

void Director::setNotificationNode(Node* node)
{
    // There is no equality check, so the retain has to come first: setting the node that is
    // already set would otherwise release it, possibly to zero, before it is stored. Null clears
    // the node.
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(_notificationNode);
    _notificationNode = node;
}

void Director::setScheduler(Scheduler* scheduler)
{
    if (scheduler == nullptr) {
        CCLOG("Director::setScheduler: the scheduler is null; the current one is kept");
        return;
    }
    if (_scheduler != scheduler) {
        CC_SAFE_RETAIN(scheduler);
        // The live pointer moves to the new scheduler only if it still pointed at the old one.
        if (_scheduler) setLiveScheduler(scheduler, _scheduler);
        CC_SAFE_RELEASE(_scheduler);
        _scheduler = scheduler;
    }
}

void Director::setActionManager(ActionManager* actionManager)
{
    if (actionManager == nullptr) {
        CCLOG("Director::setActionManager: the action manager is null; the current one is kept");
        return;
    }
    if (_actionManager != actionManager) {
        CC_SAFE_RETAIN(actionManager);
        CC_SAFE_RELEASE(_actionManager);
        _actionManager = actionManager;
    }
}

void Director::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == nullptr) {
        CCLOG("Director::setEventDispatcher: the event dispatcher is null; the current one is kept");
        return;
    }
    if (_eventDispatcher != dispatcher) {
        CC_SAFE_RETAIN(dispatcher);
        CC_SAFE_RELEASE(_eventDispatcher);
        _eventDispatcher = dispatcher;
    }
}

void Director::setAnimationInterval(double interval)
{
    _animationInterval = interval;
    // Only a running animation is restarted, which also zeroes the next delta; a stopped one just
    // keeps the new value for later.
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void Director::stopAnimation() { _invalid = true; }

void Director::startAnimation()
{
    _haveLastUpdate = false;
    _invalid = false;
    // The time the animation was stopped is not a frame's time.
    setNextDeltaTimeZero(true);
}

void Director::setAlphaBlending(bool on)
{
    // Does nothing without a view or before its GL is ready. The blend function is the one for
    // premultiplied alpha.
    if (!_openGLView || !_openGLView->isOpenGLReady()) return;
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void Director::setDepthTest(bool on)
{
    if (!_openGLView || !_openGLView->isOpenGLReady()) return;
    if (on) {
        glClearDepth(1.0f);
        glEnable(GL_DEPTH_TEST);
        // LEQUAL lets a fragment at exactly the stored depth pass, which matters for layers drawn
        // at equal depth.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

// Scales with the window height: a height of 640 points gives about 553.3.
float Director::getZEye() const { return _winSizeInPoints.height / 1.1566f; }

void Director::setViewport()
{
    if (_openGLView) {
        _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
    }
}

void Director::setProjection(Projection projection)
{
    // Copied before the switch, so every branch uses the same size.
    Size size = _winSizeInPoints;
    setViewport();

    switch (projection) {
    case Projection::_2D: {
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        Mat4 orthoMatrix;
        // The origin is at the bottom left and one unit is one point; depth runs from -1024 to
        // 1024.
        Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &orthoMatrix);
        multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthoMatrix);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::_3D: {
        // With a zero or negative size the stacks keep their old matrices, but _projection is
        // still set and the event still sent.
        if (size.height <= 0 || size.width <= 0) break;
        float zeye = getZEye();
        Mat4 matrixPerspective, matrixLookup;
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        // The far plane lies half a window height beyond the eye distance: height 640 gives 553.3
        // + 320 = 873.3.
        Mat4::createPerspective(60, size.width / size.height, 10, zeye + size.height / 2, &matrixPerspective);
        multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, matrixPerspective);
        Vec3 eye(size.width / 2, size.height / 2, zeye), center(size.width / 2, size.height / 2, 0.0f),
            up(0.0f, 1.0f, 0.0f);
        Mat4::createLookAt(eye, center, up, &matrixLookup);
        multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, matrixLookup);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::CUSTOM:
        // The listeners of "director_projection_changed" set it up.
        break;
    }
    _projection = projection;
    // Sent for every projection, CUSTOM included; it needs the event dispatcher to exist.
    _eventDispatcher->dispatchEvent(_eventProjectionChanged);
}

Size Director::getWinSizeInPixels() const
{
    // 480x320 points at a factor of 2 gives 960x640 pixels.
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const
{
    if (_openGLView) return _openGLView->getVisibleSize();
    return Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    if (_openGLView) return _openGLView->getVisibleOrigin();
    return Vec2::ZERO;
}

// Flips y against the window height: with a height of 640, (10, 100) becomes (10, 540).
// convertToUI is the same flip, so each undoes the other.
Vec2 Director::convertToGL(const Vec2& uiPoint) { return Vec2(uiPoint.x, _winSizeInPoints.height - uiPoint.y); }

Vec2 Director::convertToUI(const Vec2& glPoint) { return Vec2(glPoint.x, _winSizeInPoints.height - glPoint.y); }

float Director::contentScaleFactor()
{
    return s_sharedDirector ? s_sharedDirector->_contentScaleFactor : 1.0f;
}

void Director::setContentScaleFactor(float scaleFactor)
{
    // NaN fails the comparison as well and is ignored.
    if (scaleFactor != _contentScaleFactor && scaleFactor > 0) {
        _contentScaleFactor = scaleFactor;
    }
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        CCLOG("Director::runWithScene: the scene is null");
        return;
    }
    if (_runningScene) {
        CCLOG("Director::runWithScene: a scene is running already; use replaceScene");
        return;
    }
    // The scene runs only from the first drawn frame; the frame right after startAnimation has a
    // zero delta and is skipped, so the switch comes one frame later.
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        CCLOG("Director::replaceScene: the scene is null");
        return;
    }
    if (_runningScene == nullptr) {
        runWithScene(scene);
        return;
    }
    // Asking again for the scene that is already pending changes nothing.
    if (scene == _nextScene) return;

    if (_nextScene) {
        // A scene that was to come next and never ran is dropped.
        if (_nextScene->isRunning()) {
            _nextScene->onExit();
        }
        _nextScene->cleanup();
        _nextScene = nullptr;
    }
    // The top of the stack is replaced: with [A, B] and B running, replacing with C gives [A, C],
    // and B is cleaned up when C takes over.
    ssize_t index = _scenesStack.size();
    _sendCleanupToScene = true;
    if (index == 0) {
        _scenesStack.pushBack(scene);
    } else {
        _scenesStack.replace(index - 1, scene);
    }
    _nextScene = scene;
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        CCLOG("Director::pushScene: the scene is null");
        return;
    }
    // No cleanup: the covered scene exits but keeps its children and actions until it is popped
    // back to.
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    _nextScene = scene;
}

void Director::popScene()
{
    if (_runningScene == nullptr) {
        CCLOG("Director::popScene: no running scene");
        return;
    }
    _scenesStack.popBack();
    ssize_t c = _scenesStack.size();
    // Popping the last scene ends the director at the next frame instead of leaving nothing to
    // draw.
    if (c == 0) {
        end();
    } else {
        _sendCleanupToScene = true;
        _nextScene = _scenesStack.at(c - 1);
    }
}

void Director::popToRootScene() { popToSceneStackLevel(1); }

void Director::popToSceneStackLevel(int level)
{
    if (_runningScene == nullptr) {
        CCLOG("Director::popToSceneStackLevel: no running scene");
        return;
    }
    ssize_t c = _scenesStack.size();
    if (level == 0) {
        end();
        return;
    }
    // A level at or above the stack size pops nothing.
    if (level >= c) return;

    // The running scene is popped without an exit here, since setNextScene exits it. With [A, B,
    // C, D] running D and level 2: D is popped, C is exited, cleaned up and popped, and B becomes
    // next.
    auto firstOnStackScene = _scenesStack.back();
    if (firstOnStackScene == _runningScene) {
        _scenesStack.popBack();
        --c;
    }
    while (c > level) {
        auto current = _scenesStack.back();
        if (current->isRunning()) {
            current->onExitTransitionDidStart();
            current->onExit();
        }
        current->cleanup();
        _scenesStack.popBack();
        --c;
    }
    _nextScene = _scenesStack.back();
    // The running scene is not on the stack any more: it is cleaned up when it goes.
    _sendCleanupToScene = true;
}

void Director::setNextScene()
{
    bool runningIsTransition = _runningScene && _runningScene->isTransitionScene();
    bool newIsTransition = _nextScene && _nextScene->isTransitionScene();

    // A transition scene exits and cleans up the old scene itself.
    if (!newIsTransition) {
        if (_runningScene) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
        }
        if (_sendCleanupToScene && _runningScene) {
            _runningScene->cleanup();
        }
    }

    // next is retained before the running scene is released, so the director keeps one reference
    // of its own to the running scene, apart from the stack's.
    Scene* next = _nextScene;
    next->retain();
    _nextScene = nullptr;
    if (_runningScene) {
        _runningScene->release();
    }
    _runningScene = next;

    // When the old scene was a transition, the new scene gets no onEnter here.
    if (!runningIsTransition && _runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::pause()
{
    if (_paused) return;
    // Saved only on the first pause, since a repeated pause returns early.
    _oldAnimationInterval = _animationInterval;
    // Paused: no need for many frames.
    setAnimationInterval(1 / 4.0);
    _paused = true;
}

void Director::resume()
{
    if (!_paused) return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0;
    // The time spent paused is not a frame's time.
    setNextDeltaTimeZero(true);
}

// Deferred so the purge never happens in the middle of a frame; frameStep does it at the start of
// the next one.
void Director::end() { _purgeDirectorInNextLoop = true; }

void Director::purgeCachedData()
{
    // Copy: a hook may register another.
    auto hooks = purgeHooks();
    for (auto& hook : hooks) hook();
    // Runs after every hook.
    FileUtils::getInstance()->purgeCachedEntries();
}

void Director::purgeDirector()
{
    // From here on nothing posted from other threads reaches this director.
    setLiveScheduler(nullptr, _scheduler);
    // Nothing scheduled runs during the teardown.
    _scheduler->unscheduleAll();
    // No events reach the scenes while they are torn down.
    if (_eventDispatcher) {
        _eventDispatcher->setEnabled(false);
    }
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;
    // A node keeps the action manager and an action's target is kept by it: the actions of nodes
    // the running scene's cleanup never reached (a scene that was about to replace it, a node
    // outside every scene) would keep both alive for good.
    if (_actionManager) {
        _actionManager->removeAllActions();
    }
    _scenesStack.clear();

    stopAnimation();
    purgeCachedData();
    // Textures go while the view's GL context is still there.
    destroyTextureCache();

    // The view ends after the texture cache is gone.
    if (_openGLView) {
        _openGLView->end();
        _openGLView->release();
        _openGLView = nullptr;
    }
    // The director goes; the next getInstance makes a new one.
    release();
}

// ---------------------------------------------------------------- the frame

void Director::calculateDeltaTime()
{
    auto now = std::chrono::steady_clock::now();
    // A zero is forced after startAnimation, resume or an explicit request, and on the first
    // measurement.
    if (_nextDeltaTimeZero || !_haveLastUpdate) {
        _deltaTime = 0;
        _nextDeltaTimeZero = false;
    } else {
        _deltaTime = std::chrono::duration<float>(now - _lastUpdate).count();
        // Guards against a negative delta.
        _deltaTime = std::max(0.0f, _deltaTime);
    }
    _lastUpdate = now;
    _haveLastUpdate = true;
}

void Director::mainLoop()
{
    calculateDeltaTime();
    frameStep();
}

void Director::mainLoop(float dt)
{
    // The given dt does not touch _lastUpdate, so a later measured frame counts from the last
    // measured one.
    if (_nextDeltaTimeZero) {
        _nextDeltaTimeZero = false;
        dt = 0;
    }
    // A negative dt is taken as 0, and so that frame is skipped by drawScene.
    _deltaTime = std::max(0.0f, dt);
    frameStep();
}

void Director::frameStep()
{
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        // Return right away: no member may be touched once the director may be gone.
        purgeDirector();  // deletes this director
        return;
    }
    if (_mainLoopHook) {
        // Copy: the hook may replace itself.
        auto hook = _mainLoopHook;
        if (hook(this)) return;
    }
    // While animation is stopped, nothing is drawn and the pool is not emptied.
    if (!_invalid) {
        drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

void Director::drawScene()
{
    // A frame without elapsed time (the first after startAnimation or resume) is skipped whole:
    // no update, no scene switch, no drawing.
    if (_deltaTime < FLT_EPSILON) return;
    // Paused, only the update and the after-update event stop; the scene switch, drawing and swap
    // go on.
    if (!_paused) {
        _scheduler->update(_deltaTime);
        _eventDispatcher->dispatchEvent(_eventAfterUpdate);
    }

    _renderer->clear();

    // The scene switch happens after the update and before drawing.
    if (_nextScene) {
        setNextScene();
    }

    // The push and the pop bracket the visits, so anything the nodes leave on the model-view stack
    // is dropped with the frame.
    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (_runningScene) {
        _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
        _eventDispatcher->dispatchEvent(_eventAfterVisit);
    }
    if (_notificationNode) {
        _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);
    }
    _renderer->render();
    _eventDispatcher->dispatchEvent(_eventAfterDraw);
    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    _totalFrames++;
    _frames++;
    _accumDt += _deltaTime;
    // The rate is refreshed about every 0.1 s: five frames of 1/45 s add up to 0.111, giving 45
    // frames per second and 0.0222 s per frame.
    if (_accumDt > 0.1f) {
        _frameRate = _frames / _accumDt;
        _secondsPerFrame = _accumDt / _frames;
        _frames = 0;
        _accumDt = 0;
    }
    if (_openGLView) {
        _openGLView->swapBuffers();
    }
}

} // namespace cocos2d
