/*
 * Plays one named UI animation made of ActionNodes, one per widget. play resets every node to time
 * 0, starts each node's action and schedules simulationActionUpdate every frame; that update waits
 * until all node actions are done, then either replays (when looping) or unschedules, and runs the
 * callback in both cases.
 */
#include "cocostudio/CCActionObject.h"

#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "base/ccMacros.h"
#include "cocostudio/DictionaryHelper.h"

using namespace cocos2d;

namespace cocostudio {

ActionObject::ActionObject()
    : _loop(false), _bPause(false), _bPlaying(false), _fUnitTime(0.1f), _currentTime(0.0f), _fTotalTime(0.0f),
      _pScheduler(Director::getInstance()->getScheduler()), _callback(nullptr)
{
    // The scheduler is retained so the destructor can still unschedule through it.
    CC_SAFE_RETAIN(_pScheduler);
}

ActionObject::~ActionObject()
{
    // Unscheduling here keeps the scheduler from calling this object after it is freed.
    if (_pScheduler) _pScheduler->unschedule(schedule_selector(ActionObject::simulationActionUpdate), this);
    CC_SAFE_RELEASE_NULL(_callback);
    CC_SAFE_RELEASE_NULL(_pScheduler);
}

void ActionObject::initWithDictionary(const rapidjson::Value& dic, Ref* root)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    setName(dict->getStringValue_json(dic, "name"));
    setLoop(dict->getBooleanValue_json(dic, "loop"));
    setUnitTime(dict->getFloatValue_json(dic, "unittime"));
    int nodeCount = dict->getArrayCount_json(dic, "actionnodelist");
    int maxLength = 0;
    for (int i = 0; i < nodeCount; ++i) {
        const rapidjson::Value& nodeDic = dict->getDictionaryFromArray_json(dic, "actionnodelist", i);
        if (!nodeDic.IsObject()) continue;
        auto* node = new ActionNode();
        node->autorelease();
        node->initWithDictionary(nodeDic, root);
        // setUnitTime on the node comes after its init, once frames and widget are bound, which is
        // when it can build its Spawn.
        node->setUnitTime(_fUnitTime);
        _actionNodeList.pushBack(node);
        int length = node->getLastFrameIndex() - node->getFirstFrameIndex();
        if (length > maxLength) maxLength = length;
    }
    // The total time is the longest first-to-last frame span of any node: spans 0..30 and 5..25
    // with unit 0.1 give 3.0 seconds.
    _fTotalTime = float(maxLength) * _fUnitTime;
}

void ActionObject::setUnitTime(float fTime)
{
    _fUnitTime = fTime;
    for (ActionNode* node : _actionNodeList) node->setUnitTime(_fUnitTime);
}

void ActionObject::addActionNode(ActionNode* node)
{
    if (!node) return;
    _actionNodeList.pushBack(node);
    node->setUnitTime(_fUnitTime);
}

void ActionObject::removeActionNode(ActionNode* node)
{
    if (!node) return;
    _actionNodeList.eraseObject(node);
}

void ActionObject::play()
{
    // Stopping first clears any earlier run and schedule, so play restarts from frame 0 rather
    // than stacking a second update.
    stop();
    updateToFrameByTime(0.0f);
    for (ActionNode* node : _actionNodeList) node->playAction();
    _bPlaying = true;
    _pScheduler->schedule(schedule_selector(ActionObject::simulationActionUpdate), this, 0.0f, CC_REPEAT_FOREVER,
                          0.0f, false);
}

void ActionObject::play(CallFunc* func)
{
    play();
    setCallback(func);
}

void ActionObject::setCallback(CallFunc* func)
{
    if (func == _callback) return;
    CC_SAFE_RETAIN(func);
    CC_SAFE_RELEASE(_callback);
    _callback = func;
}

void ActionObject::stop()
{
    for (ActionNode* node : _actionNodeList) node->stopAction();
    _pScheduler->unschedule(schedule_selector(ActionObject::simulationActionUpdate), this);
    _bPause = false;
    _bPlaying = false;
}

void ActionObject::updateToFrameByTime(float fTime)
{
    _currentTime = fTime;
    for (ActionNode* node : _actionNodeList) node->updateActionToTimeLine(fTime);
}

void ActionObject::simulationActionUpdate(float dt)
{
    (void)dt;
    for (ActionNode* node : _actionNodeList) {
        // Any node still running puts off the end to a later frame.
        if (!node->isActionDoneOnce()) return;
    }
    // Held across the callback: a script may release every animation from inside it.
    retain();
    // The callback is also held locally, since running it may call setCallback and release the one
    // being executed.
    CallFunc* callback = _callback;
    CC_SAFE_RETAIN(callback);
    if (_loop) {
        if (callback) callback->execute();
        // The callback may have stopped the animation or turned looping off, so both are checked
        // again before replaying.
        if (_loop && _bPlaying) play();
    } else {
        // Unscheduling and clearing _bPlaying come before the callback so that a play started from
        // it is not undone here.
        _pScheduler->unschedule(schedule_selector(ActionObject::simulationActionUpdate), this);
        _bPlaying = false;
        if (callback) callback->execute();
    }
    CC_SAFE_RELEASE(callback);
    release();
}

} // namespace cocostudio
