/*
 * Holds one widget's key frames in one list per FrameType and turns them into a running action.
 * initWithDictionary fills the lists and binds the widget found by action tag; setUnitTime then
 * builds the Spawn, which playAction wraps in a fresh Sequence and runs on the node.
 * updateActionToTimeLine instead sets the node straight to its values at a given time, with
 * easingToFrame applying one frame's action at a chosen progress.
 */
#include "cocostudio/CCActionNode.h"

#include "base/ccMacros.h"
#include "cocostudio/DictionaryHelper.h"
#include "int_convert.h"
#include "ui/UIHelper.h"
#include "ui/UIWidget.h"

using namespace cocos2d;

namespace cocostudio {

// _frameArray starts with kKeyframeMax empty lists, so indexing by any FrameType below
// kKeyframeMax is in range.
ActionNode::ActionNode()
    : _fUnitTime(0.1f), _actionTag(0), _actionSpawn(nullptr), _action(nullptr), _object(nullptr),
      _frameArray(kKeyframeMax)
{
}

ActionNode::~ActionNode()
{
    CC_SAFE_RELEASE_NULL(_action);
    CC_SAFE_RELEASE_NULL(_actionSpawn);
    CC_SAFE_RELEASE_NULL(_object);
}

void ActionNode::initWithDictionary(const rapidjson::Value& dic, Ref* root)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    setActionTag(dict->getIntValue_json(dic, "ActionTag"));
    int frameCount = dict->getArrayCount_json(dic, "actionframelist");
    for (int i = 0; i < frameCount; ++i) {
        const rapidjson::Value& frameDic = dict->getDictionaryFromArray_json(dic, "actionframelist", i);
        if (!frameDic.IsObject()) continue;
        int frameIndex = dict->getIntValue_json(frameDic, "frameid");
        int tweenType = dict->getIntValue_json(frameDic, "tweenType");
        std::vector<float> tweenParameter;
        int parameterCount = dict->getArrayCount_json(frameDic, "tweenParameter");
        for (int j = 0; j < parameterCount; ++j)
            tweenParameter.push_back(dict->getFloatValueFromArray_json(frameDic, "tweenParameter", j));

        // One entry of the file may key several properties at the same frame.
        auto keep = [&](ActionFrame* frame) {
            // The list's pushBack holds the autoreleased frame; frames are appended in file order,
            // so the file must list them by rising frameid for the per-property order to hold.
            frame->autorelease();
            frame->setEasingType(tweenType);
            frame->setEasingParameter(tweenParameter);
            frame->setFrameIndex(frameIndex);
            _frameArray[frame->getFrameType()].pushBack(frame);
        };
        if (dict->checkObjectExist_json(frameDic, "positionx")) {
            auto* frame = new ActionMoveFrame();
            frame->setPosition(Vec2(dict->getFloatValue_json(frameDic, "positionx"),
                                    dict->getFloatValue_json(frameDic, "positiony")));
            keep(frame);
        }
        if (dict->checkObjectExist_json(frameDic, "scalex")) {
            auto* frame = new ActionScaleFrame();
            frame->setScaleX(dict->getFloatValue_json(frameDic, "scalex"));
            frame->setScaleY(dict->getFloatValue_json(frameDic, "scaley"));
            keep(frame);
        }
        if (dict->checkObjectExist_json(frameDic, "rotation")) {
            auto* frame = new ActionRotationFrame();
            frame->setRotation(dict->getFloatValue_json(frameDic, "rotation"));
            keep(frame);
        }
        if (dict->checkObjectExist_json(frameDic, "opacity")) {
            auto* frame = new ActionFadeFrame();
            frame->setOpacity(dict->getIntValue_json(frameDic, "opacity"));
            keep(frame);
        }
        if (dict->checkObjectExist_json(frameDic, "colorr")) {
            auto* frame = new ActionTintFrame();
            frame->setColor(Color3B(held_from_double<GLubyte>(dict->getIntValue_json(frameDic, "colorr")),
                                    held_from_double<GLubyte>(dict->getIntValue_json(frameDic, "colorg")),
                                    held_from_double<GLubyte>(dict->getIntValue_json(frameDic, "colorb"))));
            keep(frame);
        }
    }
    // The Spawn is not built here but at the next setUnitTime, since refreshActionProperty returns
    // null while no object is bound.
    initActionNodeFromRoot(root);
}

void ActionNode::initActionNodeFromRoot(Ref* root)
{
    auto* rootWidget = dynamic_cast<ui::Widget*>(root);
    if (!rootWidget) return;
    if (ui::Widget* widget = ui::Helper::seekActionWidgetByActionTag(rootWidget, _actionTag)) setObject(widget);
}

void ActionNode::setUnitTime(float fTime)
{
    _fUnitTime = fTime;
    // Changing the unit time rebuilds the Spawn, because every duration is a frame-index span
    // times _fUnitTime; it is also the only call in this class that builds it, so frames added or
    // removed later take effect at the next setUnitTime.
    refreshActionProperty();
}

void ActionNode::setObject(Ref* node)
{
    if (node == _object) return;
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(_object);
    _object = node;
}

Node* ActionNode::getActionNode() const { return dynamic_cast<Node*>(_object); }

namespace {

// A frame's list, or null for a frame whose type was set to no property.
Vector<ActionFrame*>* listOf(std::vector<Vector<ActionFrame*>>& lists, ActionFrame* frame)
{
    if (!frame) return nullptr;
    int type = frame->getFrameType();
    return type >= 0 && type < int(lists.size()) ? &lists[size_t(type)] : nullptr;
}

} // namespace

void ActionNode::insertFrame(int index, ActionFrame* frame)
{
    auto* list = listOf(_frameArray, frame);
    if (!list) return;
    // An index below 0 or past the end appends the frame instead.
    if (index < 0 || index > int(list->size())) index = int(list->size());
    list->insert(index, frame);
}

void ActionNode::addFrame(ActionFrame* frame)
{
    if (auto* list = listOf(_frameArray, frame)) list->pushBack(frame);
}

void ActionNode::deleteFrame(ActionFrame* frame)
{
    if (auto* list = listOf(_frameArray, frame)) list->eraseObject(frame);
}

void ActionNode::clearAllFrame()
{
    for (auto& frames : _frameArray) frames.clear();
}

Spawn* ActionNode::refreshActionProperty()
{
    if (!_object) return nullptr;
    Vector<FiniteTimeAction*> spawnArray;
    for (auto& frames : _frameArray) {
        if (frames.empty()) continue;
        Vector<FiniteTimeAction*> sequenceArray;
        // The loop starts at 1: each action carries the node from frame i-1 to frame i, so the
        // first frame adds no action of its own. Frames at 0, 10 and 25 with a unit time of 0.1
        // give actions of 1.0 and 1.5 seconds.
        for (ssize_t i = 1; i < frames.size(); ++i) {
            ActionFrame* src = frames.at(i - 1);
            ActionFrame* frame = frames.at(i);
            float duration = float(frame->getFrameIndex() - src->getFrameIndex()) * _fUnitTime;
            if (ActionInterval* action = frame->getAction(duration)) sequenceArray.pushBack(action);
        }
        if (Sequence* sequence = Sequence::create(sequenceArray)) spawnArray.pushBack(sequence);
    }
    CC_SAFE_RELEASE_NULL(_action);
    CC_SAFE_RELEASE_NULL(_actionSpawn);
    _actionSpawn = Spawn::create(spawnArray);
    CC_SAFE_RETAIN(_actionSpawn);
    return _actionSpawn;
}

void ActionNode::playAction()
{
    if (!_object || !_actionSpawn) return;
    CC_SAFE_RELEASE_NULL(_action);
    // Each play wraps the shared Spawn in a new Sequence, so _action is a fresh object whose
    // isDone reports this run.
    _action = Sequence::create(_actionSpawn, nullptr);
    CC_SAFE_RETAIN(_action);
    runAction();
}

void ActionNode::runAction()
{
    Node* node = getActionNode();
    if (node && _action) node->runAction(_action);
}

void ActionNode::stopAction()
{
    Node* node = getActionNode();
    if (node && _action && !_action->isDone()) node->stopAction(_action);
}

int ActionNode::getFirstFrameIndex()
{
    bool found = false;
    int index = 0;
    for (auto& frames : _frameArray) {
        if (frames.empty()) continue;
        // Lists are in frame order, so each list's first entry (its last one in the next method)
        // is its extreme; the minimum over lists is kept, and 0 when every list is empty.
        int first = frames.at(0)->getFrameIndex();
        if (!found || first < index) index = first;
        found = true;
    }
    return found ? index : 0;
}

int ActionNode::getLastFrameIndex()
{
    bool found = false;
    int index = 0;
    for (auto& frames : _frameArray) {
        if (frames.empty()) continue;
        int last = frames.back()->getFrameIndex();
        if (!found || last > index) index = last;
        found = true;
    }
    return found ? index : 0;
}

bool ActionNode::updateActionToTimeLine(float fTime)
{
    bool found = false;
    for (auto& frames : _frameArray) {
        // For each property the scan stops at the first frame at or after fTime; a property whose
        // last frame lies before fTime is left as it is.
        for (ssize_t i = 0; i < frames.size(); ++i) {
            ActionFrame* frame = frames.at(i);
            float frameTime = float(frame->getFrameIndex()) * _fUnitTime;
            if (frameTime == fTime) {
                easingToFrame(1.0f, 1.0f, nullptr, frame);
                found = true;
                break;
            }
            if (frameTime > fTime) {
                if (i == 0) {
                    // Before the first key frame the property holds that frame's value.
                    easingToFrame(1.0f, 1.0f, nullptr, frame);
                } else {
                    ActionFrame* src = frames.at(i - 1);
                    float duration = float(frame->getFrameIndex() - src->getFrameIndex()) * _fUnitTime;
                    float delay = fTime - float(src->getFrameIndex()) * _fUnitTime;
                    // The node is first set to src's value, so the destination action, which reads
                    // its start value from the node, eases from src. Frames 10 and 20 at unit time
                    // 0.1 with fTime 1.5 give duration 1.0, delay 0.5 and progress 0.5.
                    easingToFrame(duration, 1.0f, nullptr, src);
                    // Two frames at the same index give duration 0, and progress 1 sets the
                    // destination value outright.
                    easingToFrame(duration, duration > 0 ? delay / duration : 1.0f, src, frame);
                    found = true;
                }
                break;
            }
        }
    }
    return found;
}

void ActionNode::easingToFrame(float duration, float delayTime, ActionFrame* srcFrame, ActionFrame* destFrame)
{
    ActionInterval* action = destFrame->getAction(duration, srcFrame);
    Node* node = getActionNode();
    if (!action || !node) return;
    // startWithTarget records the node's current value as the start and update(delayTime) applies
    // the value at that progress, 1 being the frame's own value; the node never runs the action
    // itself.
    action->startWithTarget(node);
    action->update(delayTime);
}

bool ActionNode::isActionDoneOnce()
{
    // No action (never played, or played without a bound object or Spawn) counts as done, so
    // ActionObject does not wait on it.
    if (!_action) return true;
    return _action->isDone();
}

} // namespace cocostudio
