/*
 * Keeps one process-wide registry of UI animations, created on the first getInstance and torn down
 * by destroyInstance. initWithDictionary builds an ActionObject for each object entry of a file's
 * action list and files them under the file's base name; the lookup, play and stop calls all go
 * through getActionByName with the same base-name key.
 */
#include "cocostudio/CCActionManagerEx.h"

#include <cstring>

#include "cocostudio/DictionaryHelper.h"

using namespace cocos2d;

namespace cocostudio {

namespace {

ActionManagerEx* s_sharedActionManager = nullptr;

// Strips everything up to the last '/', so "ui/menu.json" and "menu.json" share one key.
std::string baseName(const char* path)
{
    std::string name = path ? path : "";
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

ActionManagerEx* ActionManagerEx::getInstance()
{
    if (!s_sharedActionManager) s_sharedActionManager = new ActionManagerEx();
    return s_sharedActionManager;
}

void ActionManagerEx::destroyInstance()
{
    if (!s_sharedActionManager) return;
    // Animations are stopped before the release so none keeps running on widgets after the
    // registry is gone.
    s_sharedActionManager->releaseActions();
    s_sharedActionManager->release();
    s_sharedActionManager = nullptr;
}

ActionManagerEx::~ActionManagerEx() { _actionDic.clear(); }

void ActionManagerEx::initWithDictionary(const char* jsonName, const rapidjson::Value& dic, Ref* root)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    Vector<ActionObject*> actions;
    int count = dict->getArrayCount_json(dic, "actionlist");
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& actionDic = dict->getDictionaryFromArray_json(dic, "actionlist", i);
        if (!actionDic.IsObject()) continue;
        auto* action = new ActionObject();
        // The autorelease plus pushBack into the Vector leaves the Vector as the object's holder.
        action->autorelease();
        action->initWithDictionary(actionDic, root);
        actions.pushBack(action);
    }
    std::string key = baseName(jsonName);
    auto found = _actionDic.find(key);
    if (found != _actionDic.end()) {
        // The old animations are stopped before the Vector holding them is replaced, so none keeps
        // running on the previous widget tree once nothing reaches it.
        for (ActionObject* old : found->second) old->stop();
        found->second = actions;
    } else {
        _actionDic.emplace(key, actions);
    }
}

ActionObject* ActionManagerEx::getActionByName(const char* jsonName, const char* actionName)
{
    if (!actionName) return nullptr;
    auto found = _actionDic.find(baseName(jsonName));
    if (found == _actionDic.end()) return nullptr;
    for (ActionObject* action : found->second) {
        // When a file has two animations of the same name, the first one in the list wins.
        if (std::strcmp(actionName, action->getName()) == 0) return action;
    }
    return nullptr;
}

ActionObject* ActionManagerEx::playActionByName(const char* jsonName, const char* actionName)
{
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action) action->play();
    return action;
}

ActionObject* ActionManagerEx::playActionByName(const char* jsonName, const char* actionName, CallFunc* func)
{
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action) action->play(func);
    return action;
}

ActionObject* ActionManagerEx::stopActionByName(const char* jsonName, const char* actionName)
{
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action) action->stop();
    return action;
}

void ActionManagerEx::releaseActions()
{
    for (auto& entry : _actionDic) {
        for (ActionObject* action : entry.second) action->stop();
    }
    _actionDic.clear();
}

} // namespace cocostudio
