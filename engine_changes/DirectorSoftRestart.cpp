// The director's soft restart: the whole scene graph starts over with one fresh scene without the
// process ending. Requested from callbacks, performed by the next frame instead of drawing.
#include "2d/CCActionManager.h"
#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "base/CCEventCustom.h"
#include "base/CCEventDispatcher.h"
#include "base/CCScheduler.h"
#include "base/ccMacros.h"

namespace cocos2d {

namespace {
// Runs in each frame after the purge check: a pending restart replaces the frame's drawing, and
// the frame's autorelease pool is left for the next one.
bool softRestartStep(Director* director)
{
    if (!director->getResetScene()) return false;
    director->resetDirector();
    return true;
}

void replaceEvent(EventCustom*& event, const char* name, Director* director)
{
    CC_SAFE_RELEASE(event);
    event = new EventCustom(name);
    event->setUserData(director);
}
} // namespace

void Director::resetWithScene(Scene* scene)
{
    CC_SAFE_RETAIN(scene);
    CC_SAFE_RELEASE(_resetScene);
    _resetScene = scene;
    if (scene) {
        setMainLoopHook(softRestartStep);
    }
}

void Director::resetDirector()
{
    if (!_resetScene) return;

    // Everything scheduled goes, the action manager's own update included; functions posted to
    // the main thread stay queued, so work in flight (asynchronous loads, answers of dialogs,
    // events for the scripts) still arrives.
    _scheduler->unscheduleAllWithMinPriority(Scheduler::PRIORITY_SYSTEM);
    _eventDispatcher->removeAllEventListeners();
    _actionManager->removeAllActions();
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);

    replaceEvent(_eventAfterDraw, EVENT_AFTER_DRAW, this);
    replaceEvent(_eventAfterVisit, EVENT_AFTER_VISIT, this);
    replaceEvent(_eventAfterUpdate, EVENT_AFTER_UPDATE, this);
    replaceEvent(_eventProjectionChanged, EVENT_PROJECTION_CHANGED, this);

    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;

    // The new scene is entered by the next frame's scene switch, with no old scene to exit.
    _scenesStack.clear();
    _sendCleanupToScene = false;
    _scenesStack.pushBack(_resetScene);
    _nextScene = _resetScene;

    startAnimation();

    _resetScene->release();
    _resetScene = nullptr;
}

} // namespace cocos2d
