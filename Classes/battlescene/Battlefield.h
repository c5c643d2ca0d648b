// The layer of the battle scene: keeps a private copy of the battle setup, the replay data and the
// script handler, builds the stage, the title banner, the playground and the HUD, and rebuilds
// playground and HUD from the same setup whenever it enters the stage or the HUD asks for a
// replay. Scripts find the running battle as the child tagged Battlefield::TAG of the running scene.
#pragma once

#include <set>
#include <string>

#include <lua.hpp>

#include "cocos2d.h"

class BattlefieldPlayground;
class BattlefieldUI;

class Battlefield : public cocos2d::Layer {
public:
    static const int TAG;

    static cocos2d::Scene* sceneWithData(const char* data, unsigned long length);
    static Battlefield* createWithData(const char* data, unsigned long length);
    bool initWithData(const char* data, unsigned long length);
    ~Battlefield() override;

    // Builds (or rebuilds) the stage of a scene id, carrying the current playground over.
    void changeGround(int scene);
    // Removes playground and HUD and builds new ones from the setup.
    void restartBattle();
    void removeAllLayers();
    // Replaces the replay data (a result message whose operations are replayed); none clears it.
    void setOptData(const char* data, unsigned long length);
    void setHandler(lua_State* L, int handler);
    // Fills and empties the armature files to preload (the loading scene's business).
    void preloadResource();

    void onEnter() override;
    void onExit() override;
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event) override;

    // Flags kept by the layer across rebuilds and applied to every new HUD.
    bool isExitButtonShown() const { return _exitButtonShown; }
    void setExitButtonShown(bool on) { _exitButtonShown = on; }
    bool isTestData() const { return _testData; }
    void setTestData(bool on) { _testData = on; }
    bool isUIHidden() const { return _uiHidden; }
    void setUIHidden(bool on) { _uiHidden = on; }
    bool isAutoSkill() const { return _autoSkill; }
    void setAutoSkill(bool on) { _autoSkill = on; }
    bool isAutoForbidden() const { return _autoForbidden; }
    void setAutoForbidden(bool on) { _autoForbidden = on; }

    cocos2d::Node* getGround() const { return _ground; }
    BattlefieldPlayground* getPlayground() const { return _playground; }
    cocos2d::Layer* getTitleLayer() const { return _titleLayer; }
    BattlefieldUI* getHUD() const { return _hud; }
    const char* getSetup() const { return _setup; }
    unsigned long getSetupLength() const { return _setupLength; }
    const char* getOptData() const { return _replay; }
    unsigned long getOptDataLength() const { return _replayLength; }
    lua_State* getLuaState() const { return _luaState; }
    int getHandler() const { return _handler; }
    std::set<std::string>& getPreloadFiles() { return _preloadFiles; }

    // The battle layer of the running scene, or null.
    static Battlefield* running();

protected:
    Battlefield() = default;

private:
    static void onBattleEvent(int32_t type, int32_t a, int32_t b, void* subject, void* user);
    // The child of the ground that holds the armature with the "floor" bone, or null.
    cocos2d::Node* floorHolder() const;
    // The armature whose "floor" bone carries the playground, or null.
    cocos2d::Node* floorArmature() const;
    void attachPlayground();
    void encodeReplayFromCurrentBattle();
    void createHUD();
    // Ties the new HUD to the new playground and gives it the layer's flags and the unit heads.
    void attachHUD();
    void removeHUD();

    cocos2d::Node* _ground = nullptr;
    BattlefieldPlayground* _playground = nullptr;
    cocos2d::Layer* _titleLayer = nullptr;
    BattlefieldUI* _hud = nullptr;
    char* _setup = nullptr;
    unsigned long _setupLength = 0;
    char* _replay = nullptr;
    unsigned long _replayLength = 0;
    lua_State* _luaState = nullptr;
    int _handler = -1;
    bool _exitButtonShown = false;
    bool _testData = false;
    bool _uiHidden = false;
    bool _autoSkill = true;
    bool _autoForbidden = false;
    std::set<std::string> _preloadFiles;
    cocos2d::EventListenerKeyboard* _keyboardListener = nullptr;
    bool _eventRegistered = false;
};
