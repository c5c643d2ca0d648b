#pragma once
// The UI animations of every loaded UI file, by the file's name (without its folder) and the
// animation's name.
#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "cocostudio/CCActionObject.h"

namespace cocostudio {

class ActionManagerEx : public cocos2d::Ref {
public:
    static ActionManagerEx* getInstance();
    static void destroyInstance();

    // Reads the "actionlist" of a UI file's "animation" section for the widget tree `root`. A file
    // loaded again replaces its animations, so they drive the newest tree.
    void initWithDictionary(const char* jsonName, const rapidjson::Value& dic, cocos2d::Ref* root);

    // Null when the file or the animation is unknown. `jsonName` may carry a folder.
    ActionObject* getActionByName(const char* jsonName, const char* actionName);
    ActionObject* playActionByName(const char* jsonName, const char* actionName);
    ActionObject* playActionByName(const char* jsonName, const char* actionName, cocos2d::CallFunc* func);
    ActionObject* stopActionByName(const char* jsonName, const char* actionName);

    // Stops and forgets every animation.
    void releaseActions();

    ActionManagerEx() = default;
    virtual ~ActionManagerEx();

private:
    std::unordered_map<std::string, cocos2d::Vector<ActionObject*>> _actionDic;
};

} // namespace cocostudio
