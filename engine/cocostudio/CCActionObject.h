#pragma once
// One named UI animation of an exported UI file: the key frames of its widgets, a unit time per
// frame, and whether it loops. Played on the engine's action manager; a scheduled check notices
// the end, calls the finishing callback and starts the next loop.
#include <string>

#include <rapidjson/document.h>

#include "2d/CCActionInstant.h"
#include "base/CCVector.h"
#include "cocostudio/CCActionNode.h"

namespace cocos2d {
class Scheduler;
}

namespace cocostudio {

class ActionObject : public cocos2d::Ref {
public:
    ActionObject();
    virtual ~ActionObject();

    // Reads "name", "loop", "unittime" and "actionnodelist"; the widgets are found under `root`
    // by their action tags.
    void initWithDictionary(const rapidjson::Value& dic, cocos2d::Ref* root);

    void setName(const char* name) { _name = name ? name : ""; }
    const char* getName() const { return _name.c_str(); }
    void setLoop(bool loop) { _loop = loop; }
    bool getLoop() const { return _loop; }
    void setUnitTime(float fTime);
    float getUnitTime() const { return _fUnitTime; }
    void setCurrentTime(float fTime) { _currentTime = fTime; }
    float getCurrentTime() const { return _currentTime; }
    // Frames from the earliest to the latest key frame of the longest node, times the unit time.
    float getTotalTime() const { return _fTotalTime; }
    bool isPlaying() const { return _bPlaying; }

    void addActionNode(ActionNode* node);
    void removeActionNode(ActionNode* node);

    // Starts from the first frame; a running play is stopped first.
    void play();
    // The same; `func` (retained) runs each time the animation reaches its end.
    void play(cocos2d::CallFunc* func);
    // Only marks the animation paused, as the editor runtime does: the frames keep running.
    void pause() { _bPause = true; }
    void stop();
    void updateToFrameByTime(float fTime);
    // The scheduled end check.
    void simulationActionUpdate(float dt);

protected:
    void setCallback(cocos2d::CallFunc* func);

    cocos2d::Vector<ActionNode*> _actionNodeList;
    std::string _name;
    bool _loop;
    bool _bPause;
    bool _bPlaying;
    float _fUnitTime;
    float _currentTime;
    float _fTotalTime;
    cocos2d::Scheduler* _pScheduler;  // the director's, held
    cocos2d::CallFunc* _callback;     // retained
};

} // namespace cocostudio
