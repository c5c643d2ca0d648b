#include "DirectorReset.h"

#include "2d/CCActionManager.h"
#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCScheduler.h"

namespace cocos2d {

namespace {
Scene* s_resetScene = nullptr;

// The main-loop step runs after the director's purge check: a pending restart takes the place of
// drawing (and of emptying the pool) in that step.
bool mainLoopStep(Director*)
{
    if (!s_resetScene) {
        return false;
    }
    DirectorReset::resetDirector();
    return true;
}
} // namespace

void DirectorReset::resetWithScene(Scene* scene)
{
    if (scene) {
        scene->retain();
    }
    if (s_resetScene) {
        s_resetScene->release();
    }
    s_resetScene = scene;
    Director::getInstance()->setMainLoopHook(mainLoopStep);
}

Scene* DirectorReset::pendingScene()
{
    return s_resetScene;
}

void DirectorReset::resetDirector()
{
    if (!s_resetScene) {
        return;
    }
    Director* director = Director::getInstance();
    Scheduler* scheduler = director->getScheduler();
    scheduler->unscheduleAllWithMinPriority(Scheduler::PRIORITY_SYSTEM);
    director->getEventDispatcher()->removeAllEventListeners();
    ActionManager* actions = director->getActionManager();
    actions->removeAllActions();
    scheduler->scheduleUpdate(actions, Scheduler::PRIORITY_SYSTEM, false);

    // Empty the stack down to the bottom scene, then put the new scene in its place: the scene that
    // runs now leaves (exit and cleanup) when the new one comes in on the next step.
    if (director->getRunningScene()) {
        director->popToRootScene();
    }
    director->replaceScene(s_resetScene);
    director->startAnimation();

    s_resetScene->release();
    s_resetScene = nullptr;
}

} // namespace cocos2d
