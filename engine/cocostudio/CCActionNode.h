#pragma once
// The key frames of one widget in a UI animation, kept per property, and the engine action made
// from them: one sequence per property, all run together.
#include <rapidjson/document.h>

#include "2d/CCActionInterval.h"
#include "2d/CCNode.h"
#include "base/CCVector.h"
#include "cocostudio/CCActionFrame.h"

namespace cocostudio {

class ActionNode : public cocos2d::Ref {
public:
    ActionNode();
    virtual ~ActionNode();

    // Reads "ActionTag" and "actionframelist" and binds the widget of that action tag under `root`.
    void initWithDictionary(const rapidjson::Value& dic, cocos2d::Ref* root);

    void setUnitTime(float fTime);
    float getUnitTime() const { return _fUnitTime; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    // The animated node; held (retained) so that an animation outliving its widget tree touches
    // nothing freed.
    void setObject(cocos2d::Ref* node);
    cocos2d::Ref* getObject() const { return _object; }
    cocos2d::Node* getActionNode() const;

    // Frames are kept in frame-index order per property.
    void insertFrame(int index, ActionFrame* frame);
    void addFrame(ActionFrame* frame);
    void deleteFrame(ActionFrame* frame);
    void clearAllFrame();

    // Smallest and largest frame index over all properties (0 when there are no frames).
    int getFirstFrameIndex();
    int getLastFrameIndex();

    void playAction();
    void stopAction();
    // Puts the node at the values the animation has `fTime` seconds after its start; true when
    // some property has a frame at or after that time.
    bool updateActionToTimeLine(float fTime);
    // True when nothing runs (no action, or it has ended).
    bool isActionDoneOnce();

protected:
    cocos2d::Spawn* refreshActionProperty();
    void runAction();
    void initActionNodeFromRoot(cocos2d::Ref* root);
    void easingToFrame(float duration, float delayTime, ActionFrame* srcFrame, ActionFrame* destFrame);

    float _fUnitTime;
    int _actionTag;
    cocos2d::Spawn* _actionSpawn;   // retained
    cocos2d::Action* _action;       // retained
    cocos2d::Ref* _object;          // retained
    std::vector<cocos2d::Vector<ActionFrame*>> _frameArray;
};

} // namespace cocostudio
