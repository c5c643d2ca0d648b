// The layer on which one battle is simulated and drawn. It embeds the battle state, advances it
// from the engine's frame updates, is what the presentation hooks reach through the battle's
// presentation pointer, places the kings with their banners, keeps one unit sprite per unit,
// shows the skill damage records, collects the rewards on the ground, and tells the script
// handler "ready", "ko", "finished" and "dialog".
#pragma once

#include <list>
#include <map>
#include <set>
#include <vector>
#include <functional>

#include <lua.hpp>

#include "cocos2d.h"
#include "renderer/CCGroupCommand.h"

#include "battlefield/battle_types.h"

class RoleSprite;
class BattlefieldUI;
class SkillRecord;

class BattlefieldPlayground : public cocos2d::Layer {
public:
    // A new playground over the setup bytes (not copied: the caller keeps them alive), or null.
    static BattlefieldPlayground* createWithData(char* setup, unsigned long length);
    bool initWithData(char* setup, unsigned long length);
    ~BattlefieldPlayground() override;

    // Starts the battle: replayed operations, banners, kings, trace, the battle clock, and the
    // stage-change event.
    void start();

    // A battle position as a position of the playground (relative to the left-centre anchor of
    // the visible area). Units nearer the front (larger y) are drawn lower and spread wider.
    static cocos2d::Vec2 translatePostion(battlefield* bf, int x, int y);

    // One king banner; 1 when its sprite was made, else 0.
    int addKingFlag(KingFlag* flag, int shown, int side);
    void addKing(Appearance* appearance, const char* name, const char* defaultFlag, int side);

    virtual RoleSprite* addSoldier(role* r);
    virtual void removeSoldier(role* r, int dead);
    RoleSprite* getSoldier(int id);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // The playground draws as one group: the bands its title bars are lifted into order its own
    // drawing only, never the HUD or the panels drawn over it.
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;

    void onBattlefinished();
    void cleanReward();
    void recordReward(cocos2d::Node* node);
    void removeReward(cocos2d::Node* node);
    void HideName(bool hide);

    void addSkillRecord(int record, int caster, const char* name);
    void updateSkillRecord(int record, int64_t damage, int64_t heal);
    void finishSkillRecord(int record);

    void startSelect(int force);
    void showDialog(int id);

    // Pause / resume a node and, depth first, all of its children.
    static void rPause(cocos2d::Node* node);
    static void rResume(cocos2d::Node* node);

    // Set by the battle scene.
    void setHandler(lua_State* L, int handler);
    void setReplay(const char* data, unsigned long length);
    void setGround(cocos2d::Node* ground) { _ground = ground; }
    cocos2d::Node* getGround() const { return _ground; }
    void setHUD(BattlefieldUI* hud) { _hud = hud; }
    BattlefieldUI* getHUD() const { return _hud; }
    void setTestData(bool on) { _testData = on; }
    bool isTestData() const { return _testData; }
    void setReadySent(bool sent) { _readySent = sent; }
    bool isReadySent() const { return _readySent; }

    battlefield* getBattle() { return &_battle; }
    const char* getSetup() const { return _setup; }
    unsigned long getSetupLength() const { return _setupLength; }
    RoleSprite* getKing(int side) const { return side == 0 || side == 1 ? _kings[side] : nullptr; }
    const std::map<int, RoleSprite*>& getSoldiers() const { return _soldiers; }
    const std::set<cocos2d::Node*>& getRewards() const { return _rewards; }
    const std::list<SkillRecord*>& getLeftRecords() const { return _leftRecords; }
    const std::list<SkillRecord*>& getRightRecords() const { return _rightRecords; }
    SkillRecord* getSkillRecord(int record) const
    {
        auto it = _skillRecords.find(record);
        return it == _skillRecords.end() ? nullptr : it->second;
    }
    // Whether the end of the battle has been handled (reset by every new playground).
    bool isDumped() const { return _dumped; }
    // Whether the handler has received "finished" for this battle.
    bool hasReported() const { return _reported; }
    // The result message of the battle so far, exactly as long as the encoder wrote it.
    std::vector<unsigned char> encodeResult();

    // The playground of a battle, or null.
    static BattlefieldPlayground* of(battlefield* bf);

protected:
    BattlefieldPlayground();

    // Sends one message to the script handler: the name and then what push leaves on the stack
    // (nargs values). False when no handler is set or the call failed.
    bool sendToHandler(const char* name, int nargs, const std::function<void(lua_State*)>& push);

private:
    static void onBattleEvent(int32_t type, int32_t a, int32_t b, void* subject, void* user);
    void registerEvents();
    void unregisterEvents();
    // Height above the bottom anchor of the newest skill record row.
    float recordBaseY() const;

    std::map<int, SkillRecord*> _skillRecords;
    std::list<SkillRecord*> _leftRecords;
    std::list<SkillRecord*> _rightRecords;
    cocos2d::Node* _ground = nullptr;
    BattlefieldUI* _hud = nullptr;
    std::map<int, RoleSprite*> _soldiers;
    RoleSprite* _kings[2] = {nullptr, nullptr};
    char* _setup = nullptr;
    unsigned long _setupLength = 0;
    const char* _replay = nullptr;
    unsigned long _replayLength = 0;
    lua_State* _luaState = nullptr;
    int _handler = -1;
    bool _readySent = false;
    battlefield _battle;
    bool _battleInitialised = false;
    bool _updateScheduled = false;
    bool _eventsRegistered = false;
    std::set<cocos2d::Node*> _rewards;
    cocos2d::GroupCommand _drawGroup;
    bool _testData = false;
    // The end-of-battle handling ran for this battle. Kept per playground, so a battle decided on
    // its first update after an earlier battle still reports.
    bool _dumped = false;
    bool _reported = false;
    // A target selection opened by this playground is open.
    bool _selecting = false;
};
