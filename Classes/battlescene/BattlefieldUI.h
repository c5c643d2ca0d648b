#pragma once
// The head-up display of a running battle: the corner buttons (automatic mode or speed, names,
// statistics, loot), the skill bar with the four king skill buttons, the button that cancels a
// king skill waiting for its target, the battle clock and the phase texts of a timed battle, the
// dock of unit heads, and on request the statistics, loot and end-of-battle panels. It turns the
// player's presses into king skill operations and switches the king between player and
// automatic casting.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"

namespace cocos2d {
class Label;
class Touch;
class Event;
namespace extension {
class Scale9Sprite;
}
}  // namespace cocos2d

class AutoSkillSprite;
class Battlefield;
class BattlefieldDock;
class BattlefieldInfoPanel;
class BattlefieldPlayground;
class BattlefieldResultPanel;
class BattlefieldRewardPanel;
class RoleSprite;
class SkillButton;
struct battlefield;
struct role;

// An image button ("common/gui_common_bn_<name>_01.png" / "_02.png") with an optional text. The
// text's label is also the button's user data, and is written to *label when label is not null.
cocos2d::MenuItemImage* imageMenuWithLabel(const char* name, const char* text,
                                           const std::function<void(cocos2d::Ref*)>& callback,
                                           cocos2d::Label** label = nullptr);

class BattlefieldUI : public cocos2d::Layer {
public:
    // One reward shown by the end-of-battle panel.
    struct Reward {
        int32_t type;
        int32_t id;
        int32_t value;
    };

    // Unit names and damage numbers are hidden; kept for the whole process.
    static bool isNameHide;
    // The player's automatic-casting choice, kept for the whole process: a new battle starts in
    // the state the player left the last one in.
    static int32_t autoSkillMode;
    // The wall-clock second of the last press that cast a king skill.
    static time_t lastCastTime;
    // The wall clock the press debounce reads (time(2) unless a test replaces it).
    static time_t (*wallClock)(time_t*);

    CREATE_FUNC(BattlefieldUI);
    ~BattlefieldUI() override;
    bool init() override;
    void onEnter() override;
    // Also puts the game back to normal speed.
    void onExit() override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // Wiring by the battle layer.
    void setAutoSkill(bool allowed);
    // Registry reference of the battle's script handler (not owned: the battle layer releases it).
    void setHandler(lua_State* L, int handler);
    void setPlaygroundAndBattle(BattlefieldPlayground* playground, Battlefield* layer);
    void forceNoAuto();
    void showExitButton();

    // Battle progress.
    void setTimeout(int seconds);
    void setKingSkillInfo(int index, int icon, const char* name, const char* description);
    // The seconds are not used: the button reads the remaining time from the skill itself.
    void setKingSkillCooldown(int index, float seconds);
    void addHead(RoleSprite* sprite, role* unit);
    void removeHead(RoleSprite* sprite);
    void addReward(int type, int id, int value);

    // End of battle.
    BattlefieldResultPanel* showExit(bool win, const std::vector<Reward>& rewards);
    void showBattlefieldLevelup();
    void showReward(bool animated);
    void showInfo(bool animated);

    // Button handlers.
    void onAutoPress(cocos2d::Ref* sender);
    void onHidePress(cocos2d::Ref* sender);
    void onInfoPress(cocos2d::Ref* sender);
    void onRewardPress(cocos2d::Ref* sender);
    void onSkillPress(cocos2d::Ref* sender);
    void onSkillCancel(cocos2d::Ref* sender);
    void onExitPress(cocos2d::Ref* sender);
    void onReplayPress(cocos2d::Ref* sender);
    void onBuyPress(cocos2d::Ref* sender);

    // The battle's king skill events; the user data is the HUD.
    static void onEvent(int32_t type, int32_t a, int32_t b, void* data, void* user);

    // The icon node of one item, built by the scripts' global `createIcon` (a "ccui.Button" when
    // asButton is true), or a plain icon when the scripts give none.
    static cocos2d::Node* createIcon(int type, int id, int value, bool showName, bool asButton);

    // Read access for the battle layer, the panels and tests.
    BattlefieldPlayground* getPlayground() const { return _playground; }
    Battlefield* getBattleLayer() const { return _battleLayer; }
    BattlefieldDock* getDock() const { return _dock; }
    BattlefieldResultPanel* getResultPanel() const { return _resultPanel; }
    BattlefieldInfoPanel* getInfoPanel() const { return _infoPanel; }
    BattlefieldRewardPanel* getRewardPanel() const { return _rewardPanel; }
    cocos2d::extension::Scale9Sprite* getSkillBar() const { return _skillBar; }
    cocos2d::Node* getCancelNode() const { return _cancelNode; }
    cocos2d::Label* getClockLabel() const { return _clockLabel; }
    cocos2d::Label* getAutoLabel() const { return _autoLabel; }
    AutoSkillSprite* getAutoSprite() const { return _autoSprite; }
    cocos2d::MenuItem* getInfoButton() const { return _infoButton; }
    cocos2d::MenuItem* getRewardButton() const { return _rewardButton; }
    cocos2d::MenuItem* getAutoButton() const { return _autoButton; }
    cocos2d::MenuItem* getHideButton() const { return _hideButton; }
    cocos2d::Label* getCountdownLabel() const { return _countdownLabel; }
    cocos2d::Label* getPhaseLabel() const { return _phaseLabel; }
    const std::vector<SkillButton*>& getSkillButtons() const { return _skillButtons; }
    lua_State* getLuaState() const { return _luaState; }
    int getHandler() const { return _handler; }
    bool isExitMode() const { return _exitMode; }
    bool isAutoAllowed() const { return _autoAllowed; }
    bool isAutoForbidden() const { return _autoForbidden; }

protected:
    BattlefieldUI() = default;

private:
    // The parts init builds, in drawing order.
    void addDock();
    void addTopButtons();
    void addCancelSign();
    void addSkillBar();
    void addClock();
    void listenToTouches();
    // The battle of the playground, or null before the playground is set.
    battlefield* battle() const;
    bool hasKingSkills() const;
    // "自动" with king skills, "加速" without; the on texts put "取消" in front.
    std::string modeWord() const;
    std::string modeOnWord() const;
    bool hasHandler() const { return _luaState && _handler != -1; }
    void applyAutoState(bool on);
    void moveSkillBar(float y);
    // The loot panel, made hidden on first use; false when it cannot be made.
    bool makeRewardPanel();

    BattlefieldPlayground* _playground = nullptr;
    BattlefieldDock* _dock = nullptr;
    BattlefieldResultPanel* _resultPanel = nullptr;
    BattlefieldInfoPanel* _infoPanel = nullptr;
    BattlefieldRewardPanel* _rewardPanel = nullptr;
    cocos2d::extension::Scale9Sprite* _skillBar = nullptr;
    cocos2d::Node* _cancelNode = nullptr;
    Battlefield* _battleLayer = nullptr;
    cocos2d::Label* _clockLabel = nullptr;
    cocos2d::Label* _autoLabel = nullptr;
    AutoSkillSprite* _autoSprite = nullptr;
    cocos2d::MenuItem* _infoButton = nullptr;
    cocos2d::MenuItem* _rewardButton = nullptr;
    cocos2d::MenuItem* _autoButton = nullptr;
    cocos2d::MenuItem* _hideButton = nullptr;
    cocos2d::Label* _countdownLabel = nullptr;
    cocos2d::Label* _phaseLabel = nullptr;
    std::vector<SkillButton*> _skillButtons;
    lua_State* _luaState = nullptr;
    int _handler = -1;
    bool _exitMode = false;
    bool _autoAllowed = true;
    bool _autoForbidden = false;
};
