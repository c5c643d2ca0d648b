/*
 * Runs the battle HUD layer: top buttons for auto mode, names, statistics and loot; the king skill
 * bar with its cancel sign; the clock; and reward, statistics and result panels made on demand.
 * init builds the widgets, but most behaviour needs setPlaygroundAndBattle, which links the
 * playground whose battle every action reads, and setHandler, which supplies the Lua callback
 * consulted for auto mode and buy-back. Battle events registered in onEnter move the skill bar and
 * show the cancel sign while a king skill waits for a target. onExit unregisters them and resets
 * the scheduler speed.
 */
#include "BattlefieldUI.h"

#include <cstdio>

#include "AutoSkillSprite.h"
#include "Battlefield.h"
#include "BattlefieldDock.h"
#include "BattlefieldInfoPanel.h"
#include "BattlefieldPlayground.h"
#include "BattlefieldResultPanel.h"
#include "BattlefieldRewardPanel.h"
#include "RoleSprite.h"
#include "SkillButton.h"
#include "battlefield/battlefield.h"
#include "battlefield/event.h"
#include "battlefield/scheduler.h"
#include "battlefield/skill.h"
#include "battlefield/trace.h"
#include "cccp.h"
#include "cocos2d.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "scripting/lua/CCLuaEngine.h"
#include "scripting/lua/CCLuaStack.h"
#include "tolua++.h"
#include "utils/LuaBridge.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

// These statics outlive any one HUD, so the name switch, the auto preference and the last cast
// time carry over to the next battle or replay.
bool BattlefieldUI::isNameHide = false;
int32_t BattlefieldUI::autoSkillMode = 0;
time_t BattlefieldUI::lastCastTime = 0;
// onSkillPress reads the time through this pointer, so the clock can be swapped out.
time_t (*BattlefieldUI::wallClock)(time_t*) = &::time;

namespace {

// These are exactly the events onEvent reacts to. onEnter and onExit walk the same list, so
// registration and removal stay paired.
const int32_t kHudEvents[] = {BATTLE_EVENT_KING_CANCEL, BATTLE_EVENT_KING_TARGET, BATTLE_EVENT_KING_WANT_TARGET};
const Color4B kTextColour(254, 214, 134, 255);
const Color4B kClockGreen(0, 255, 60, 255);
const Color4B kClockYellow(255, 214, 23, 255);
const Color4B kClockRed(255, 0, 0, 255);

// The skill bar's rest and out-of-the-way heights above the bottom of the visible area.
const float kSkillBarRestY = -20;
const float kSkillBarAsideY = -190;

const char* const kErrorNotAString = "(error object is not a string)";

using extension::Scale9Sprite;

// Opens a panel, popping it up from a small size when animated.
void popUp(BattlefieldPanel* panel, bool animated)
{
    // Starts at 0.3 scale and grows to full size in 0.3 s. The non-animated path resets the scale
    // in case an earlier pop was cut short.
    panel->show();
    if (animated) {
        panel->setScale(0.3f);
        panel->runAction(ScaleTo::create(0.3f, 1.0f));
    } else {
        panel->setScale(1.0f);
    }
}

void hideIfShown(BattlefieldPanel* panel)
{
    if (panel && panel->isShow()) panel->hide();
}

void setSchedulerTimeScale(float scale)
{
    // The time scale speeds everything the director schedules, the battle included: 1.5 in auto
    // mode, 1.0 otherwise.
    if (Scheduler* scheduler = Director::getInstance()->getScheduler()) scheduler->setTimeScale(scale);
}

Scale9Sprite* barSprite(const char* file)
{
    // An empty nine-slice sprite still carries the buttons when the image is missing.
    Scale9Sprite* bar = extension::Scale9Sprite::create(file);
    return bar ? bar : extension::Scale9Sprite::create();
}

}  // namespace

MenuItemImage* imageMenuWithLabel(const char* name, const char* text, const std::function<void(Ref*)>& callback,
                                  Label** label)
{
    // Long names are cut by snprintf at 127 characters instead of overflowing.
    char normal[128];
    char selected[128];
    std::snprintf(normal, sizeof normal, "common/gui_common_bn_%s_01.png", name);
    std::snprintf(selected, sizeof selected, "common/gui_common_bn_%s_02.png", name);
    MenuItemImage* button = MenuItemImage::create(normal, selected, "", callback);
    if (!button) return nullptr;
    if (text) {
        Label* caption = Label::createWithTTF(text, "fonts/default.ttf", 24);
        if (caption) {
            caption->enableOutline(Color4B::BLACK, 3);
            caption->setPosition(Vec2(80, 38));
            caption->setTextColor(kTextColour);
            button->addChild(caption);
            // The caption is stored as user data so handlers such as onHidePress can reach it from
            // the sender alone.
            button->setUserData(caption);
        }
        // The output is set to null when the caption failed, and left untouched when no text is
        // given.
        if (label) *label = caption;
    }
    return button;
}

BattlefieldUI::~BattlefieldUI() = default;

bool BattlefieldUI::init()
{
    if (!Layer::init()) return false;
    addDock();
    addTopButtons();
    addCancelSign();
    addSkillBar();
    addClock();
    listenToTouches();
    RoleSprite::_isNumberShow = !isNameHide;
    return true;
}

void BattlefieldUI::addDock()
{
    // Never drawn: it keeps the unit portraits for the statistics panel.
    _dock = BattlefieldDock::create();
    if (_dock) {
        _dock->setPosition(cccp(0, 0, "cb"));
        addChild(_dock);
    }
}

// The automatic mode, the name switch, the statistics and the loot along the top.
void BattlefieldUI::addTopButtons()
{
    // The captions reflect the static auto and name states when the HUD is built.
    _autoButton = imageMenuWithLabel("dalv", autoSkillMode ? "取消自动" : "自动",
                                     [this](Ref* sender) { onAutoPress(sender); }, &_autoLabel);
    if (_autoButton) _autoButton->setPosition(cccp(90, -40, "lt"));
    _hideButton = imageMenuWithLabel("dahong", isNameHide ? "显示信息" : "屏蔽信息",
                                     [this](Ref* sender) { onHidePress(sender); });
    if (_hideButton) _hideButton->setPosition(cccp(260, -40, "lt"));
    _infoButton = imageMenuWithLabel("dalan", "战斗统计", [this](Ref* sender) { onInfoPress(sender); });
    if (_infoButton) _infoButton->setPosition(cccp(-260, -40, "rt"));
    _rewardButton = imageMenuWithLabel("dahe", "战利品", [this](Ref* sender) { onRewardPress(sender); });
    if (_rewardButton) _rewardButton->setPosition(cccp(-90, -40, "rt"));
    Menu* topMenu = Menu::create();
    topMenu->setPosition(Vec2::ZERO);
    // Buttons that failed to load are left out of the menu.
    for (MenuItem* item : {_autoButton, _hideButton, _infoButton, _rewardButton})
        if (item) topMenu->addChild(item);
    addChild(topMenu);
}

// The sign that cancels a chosen king skill, hidden until a skill waits for its target.
void BattlefieldUI::addCancelSign()
{
    _cancelNode = Node::create();
    _cancelNode->setVisible(false);
    Menu* cancelMenu = Menu::create();
    cancelMenu->setPosition(Vec2::ZERO);
    MenuItemImage* cancelItem = MenuItemImage::create("battlefield/ui/gui_ingame_bg_skill_07.png",
                                                      "battlefield/ui/gui_ingame_bg_skill_07.png",
                                                      [this](Ref* sender) { onSkillCancel(sender); });
    if (cancelItem) {
        cancelItem->setPosition(Vec2::ZERO);
        cancelMenu->addChild(cancelItem);
    }
    _cancelNode->addChild(cancelMenu);
    if (ParticleSystemQuad* sparks = ParticleSystemQuad::create("battlefield/particle/bg_cancel_p.plist")) {
        sparks->setScale(1.25f);
        _cancelNode->addChild(sparks);
    }
    if (Sprite* cancelSign = Sprite::create("battlefield/ui/gui_ingame_bg_cancel_01.png"))
        _cancelNode->addChild(cancelSign);
    _cancelNode->setPosition(cccp(-70, 70, "rb"));
    addChild(_cancelNode);
}

// The bar of king skill buttons at the bottom.
void BattlefieldUI::addSkillBar()
{
    _skillBar = barSprite("mainscene/gui_common_bg_main_01.png");
    _skillBar->setContentSize(Size(657, 79));
    _skillBar->setAnchorPoint(Vec2(0.5f, 0));
    _skillBar->setPosition(cccp(0, kSkillBarRestY, "cb"));
    addChild(_skillBar);
    Menu* skillMenu = Menu::create();
    skillMenu->setPosition(Vec2(325, 0));
    _skillBar->addChild(skillMenu);
    // Offsets on either side of the menu placed at x 325, near the middle of the 657-wide bar.
    const float buttonX[BATTLE_KING_SKILLS] = {-225, -75, 75, 225};
    for (int i = 0; i < BATTLE_KING_SKILLS; ++i) {
        SkillButton* button = SkillButton::create(i, 0, [this](Ref* sender) { onSkillPress(sender); });
        if (!button) continue;
        button->setPosition(Vec2(buttonX[i], 88));
        // The tag is the skill slot index that onSkillPress passes to the battle.
        button->setTag(i);
        skillMenu->addChild(button);
        _skillButtons.push_back(button);
    }
}

// The battle's clock at the top centre.
void BattlefieldUI::addClock()
{
    _clockLabel = Label::createWithTTF("", "fonts/default.ttf", 24);
    if (_clockLabel) {
        _clockLabel->enableOutline(Color4B::BLACK, 2);
        _clockLabel->setTextColor(kClockGreen);
        _clockLabel->setPosition(cccp(0, -70, "ct"));
        addChild(_clockLabel, 1);
    }
}

// While the statistics or the result panel is up the HUD takes the touches; one ending outside the
// statistics panel closes it.
void BattlefieldUI::listenToTouches()
{
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

// With no playground there is no battle, and every battle-dependent action returns early.
battlefield* BattlefieldUI::battle() const { return _playground ? _playground->getBattle() : nullptr; }

bool BattlefieldUI::hasKingSkills() const
{
    battlefield* bf = battle();
    if (!bf) return false;
    // The HUD is wired before the battle starts, while the slots still hold skill ids; the
    // skills themselves exist only from the start on.
    for (int i = 0; i < BATTLE_KING_SKILLS; ++i) {
        bool present = bf->started ? battlefield_king_get_skill(bf, i) != nullptr
                                   : static_cast<int32_t>(bf->king_skills[i].id) >= 1;
        if (present) return true;
    }
    return false;
}

// A battle without king skills uses the same toggle only as a speed-up, so the words change.
std::string BattlefieldUI::modeWord() const { return hasKingSkills() ? "自动" : "加速"; }

std::string BattlefieldUI::modeOnWord() const { return hasKingSkills() ? "取消自动" : "取消加速"; }

void BattlefieldUI::setAutoSkill(bool allowed) { _autoAllowed = allowed; }

void BattlefieldUI::setHandler(lua_State* L, int handler)
{
    _luaState = L;
    _handler = handler;
}

// Turning on shows the auto sprite only when king skills exist and runs at 1.5 speed. Turning off
// removes the sprite and returns to 1.0.
void BattlefieldUI::applyAutoState(bool on)
{
    battlefield* bf = battle();
    if (on) {
        if (hasKingSkills() && !_autoSprite) {
            _autoSprite = AutoSkillSprite::create();
            if (_autoSprite) {
                _autoSprite->setPosition(cccp(0, -150, "ct"));
                addChild(_autoSprite);
            }
        }
        if (bf) battlefield_king_opt_auto(bf);
        setSchedulerTimeScale(1.5f);
    } else {
        if (_autoSprite) {
            _autoSprite->removeFromParent();
            _autoSprite = nullptr;
        }
        if (bf) battlefield_king_opt_normal(bf);
        setSchedulerTimeScale(1.0f);
    }
}

void BattlefieldUI::setPlaygroundAndBattle(BattlefieldPlayground* playground, Battlefield* layer)
{
    _playground = playground;
    _battleLayer = layer;
    battlefield* bf = battle();
    // With no king skill in any slot, the whole bar stays hidden for this battle.
    if (!hasKingSkills()) _skillBar->setVisible(false);
    // Restores the remembered mode unless forbidden. The label follows it, but the state is
    // applied only when auto is allowed.
    bool on = autoSkillMode && !_autoForbidden;
    if (_autoLabel) _autoLabel->setString(on ? modeOnWord() : modeWord());
    applyAutoState(on && _autoAllowed);

    if (bf && (bf->flag & BATTLE_FLAG_TIMED)) {
        // A timed battle: the clock moves into a hanging box with the phase texts.
        if (_rewardButton) {
            _rewardButton->setVisible(false);
            // The statistics button moves into the loot button's place.
            if (_infoButton) _infoButton->setPosition(_rewardButton->getPosition());
        }
        Scale9Sprite* box = barSprite("mainscene/gui_common_bg_main_01.png");
        box->setContentSize(Size(400, 80));
        box->setAnchorPoint(Vec2(0, 0));
        // A Y scale of -1 flips the box, so it hangs down from its anchor instead of rising.
        box->setScaleY(-1);
        box->setPosition(cccp(-120, 0, "ct"));
        addChild(box);
        if (Sprite* clockSign = Sprite::create("common/gui_common_bg_shop_05.png")) {
            clockSign->setPosition(cccp(-30, -30, "ct"));
            addChild(clockSign);
        }
        _phaseLabel = Label::createWithTTF("", "fonts/hei.ttf", 24);
        if (_phaseLabel) {
            _phaseLabel->enableOutline(Color4B(0, 0, 0, 255), 2);
            _phaseLabel->setTextColor(Color4B(255, 255, 255, 255));
            _phaseLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
            _phaseLabel->setPosition(cccp(0, 80, "cb"));
            addChild(_phaseLabel, 1);
        }
        if (_clockLabel) _clockLabel->setPosition(cccp(-30, -30, "ct"));
        _countdownLabel = Label::createWithTTF("", "fonts/hei.ttf", 24, Size::ZERO, TextHAlignment::RIGHT,
                                               TextVAlignment::TOP);
        if (_countdownLabel) {
            _countdownLabel->setTextColor(Color4B(0, 0, 0, 255));
            _countdownLabel->setAnchorPoint(Vec2(1, 1));
            _countdownLabel->setPosition(cccp(250, -20, "ct"));
            addChild(_countdownLabel, 1);
        }
    }
    if (_playground) _playground->HideName(isNameHide);
}

void BattlefieldUI::forceNoAuto()
{
    // This is sticky: onAutoPress and setPlaygroundAndBattle both refuse auto afterwards. The
    // static preference itself is left unchanged.
    _autoForbidden = true;
    if (battlefield* bf = battle()) battlefield_king_opt_normal(bf);
    if (_autoLabel) _autoLabel->setString(modeWord());
    if (_autoSprite) {
        _autoSprite->removeFromParent();
        _autoSprite = nullptr;
    }
    setSchedulerTimeScale(1.0f);
}

void BattlefieldUI::showExitButton()
{
    // From now on the auto button pops the scene (see onAutoPress).
    _exitMode = true;
    if (_autoLabel) _autoLabel->setString("退出");
}

void BattlefieldUI::setTimeout(int s)
{
    char text[64];
    if (_clockLabel) {
        // Example: s = 125 gives " 2:05"; %2d pads a one-digit minute with a space.
        std::snprintf(text, sizeof text, "%2d:%02d", s / 60, s % 60);
        _clockLabel->setString(text);
    }
    battlefield* bf = battle();
    if (!bf || !(bf->flag & BATTLE_FLAG_TIMED) || !_countdownLabel) return;
    Color4B clock;
    const char* phase;
    // Three phases. With s = 95 the text counts down 35 s to the 60-second mark, in green. With s
    // = 45 it counts 15 s to the 30-second mark, in yellow. With s = 20 it counts the last 20 s,
    // in red.
    if (s >= 61) {
        std::snprintf(text, sizeof text, "恶斗倒计时 %02d:%02d", (s - 60) / 60, (s - 60) % 60);
        clock = kClockGreen;
        phase = "";
    } else if (s >= 31) {
        std::snprintf(text, sizeof text, "死斗倒计时 00:%02d", s - 30);
        clock = kClockYellow;
        phase = "恶斗中：双方防御效果减半";
    } else {
        std::snprintf(text, sizeof text, "结束倒计时 00:%02d", s);
        clock = kClockRed;
        phase = "死斗中：双方防御效果降至25%";
    }
    _countdownLabel->setString(text);
    if (_clockLabel) _clockLabel->setTextColor(clock);
    if (_phaseLabel) _phaseLabel->setString(phase);
}

void BattlefieldUI::setKingSkillInfo(int index, int icon, const char* name, const char* description)
{
    // The auto label is refreshed with the fixed auto wording each time skill info arrives.
    if (_autoLabel) _autoLabel->setString(autoSkillMode && !_autoForbidden ? "取消自动" : "自动");
    if (index >= 0 && index < (int)_skillButtons.size()) _skillButtons[index]->setInfo(icon, name, description);
}

void BattlefieldUI::setKingSkillCooldown(int index, float)
{
    if (index < 0 || index >= (int)_skillButtons.size()) return;
    battlefield* bf = battle();
    if (!bf) return;
    skill* s = battlefield_king_get_skill(bf, index);
    // Only a skill with a cooldown above zero starts the button's cooldown display.
    if (!s || scheduler_to_time(skill_get_cd(s)) <= 0) return;
    if (SkillButton* button = _skillButtons[index]) button->startCooldown(s);
}

void BattlefieldUI::addHead(RoleSprite* sprite, role* unit)
{
    if (!_dock) return;
    _dock->addHead(sprite, unit);
    // Too many heads beside the bar: the dock says there is no room for the skill buttons.
    if (!_dock->getVisibleFlag())
        for (SkillButton* button : _skillButtons) button->setVisible(false);
}

void BattlefieldUI::removeHead(RoleSprite* sprite)
{
    if (_dock) _dock->removeHead(sprite);
}

void BattlefieldUI::addReward(int type, int id, int value)
{
    // The panel is created, hidden, on the first reward, so counts build up before it is ever
    // opened.
    if (!makeRewardPanel()) return;
    _rewardPanel->addReward(battle(), type, id, value);
}

BattlefieldResultPanel* BattlefieldUI::showExit(bool win, const std::vector<Reward>& rewards)
{
    for (Label* label : {_clockLabel, _countdownLabel, _phaseLabel})
        if (label) label->setVisible(false);
    // A tip of a skill still waiting for its target would stay over the result.
    for (SkillButton* button : _skillButtons) button->showInfoPanelStatus(false);
    // Without a battle the caller's word is all there is to go by.
    bool won = _playground ? battlefield_winner(battle()) == BATTLE_FORCE0_WINS : win;
    // The banner shows victory only when the caller and the battle agree.
    _resultPanel = BattlefieldResultPanel::createWithInfo(win && won, this, hasHandler());
    if (_resultPanel) {
        addChild(_resultPanel);
        _resultPanel->show(battle(), rewards);
    }
    // Resets the speed, since auto mode may have left it at 1.5.
    setSchedulerTimeScale(1.0f);
    hideIfShown(_infoPanel);
    hideIfShown(_rewardPanel);
    return _resultPanel;
}

void BattlefieldUI::showBattlefieldLevelup()
{
    if (_resultPanel) _resultPanel->showBattlefieldLevelup();
}

bool BattlefieldUI::makeRewardPanel()
{
    // Made once and reused; it starts hidden near the top right.
    if (_rewardPanel) return true;
    _rewardPanel = BattlefieldRewardPanel::create();
    if (!_rewardPanel) return false;
    _rewardPanel->setVisible(false);
    _rewardPanel->setPosition(cccp(-20, -70, "rt"));
    addChild(_rewardPanel);
    return true;
}

void BattlefieldUI::showReward(bool animated)
{
    if (!_rewardPanel) {
        if (!makeRewardPanel()) return;
        // A fresh panel has no items yet, so this only sizes the background to one slot.
        _rewardPanel->updateReward(battle(), nullptr);
    }
    if (!_rewardPanel->isShow()) popUp(_rewardPanel, animated);
}

void BattlefieldUI::showInfo(bool animated)
{
    if (!_infoPanel) {
        _infoPanel = BattlefieldInfoPanel::createWithBattle(battle(), _dock);
        if (!_infoPanel) return;
        _infoPanel->hide();
        _infoPanel->setPosition(cccp(0, 0, "cc"));
        addChild(_infoPanel);
    }
    if (!_infoPanel->isShow()) {
        // z 100 lifts the statistics panel above the other HUD parts.
        _infoPanel->setLocalZOrder(100);
        popUp(_infoPanel, animated);
    }
}

void BattlefieldUI::onAutoPress(Ref*)
{
    if (_exitMode) {
        Director::getInstance()->popScene();
        return;
    }
    // The script handler is asked before the forbidden check, so it hears the press even when auto
    // is forbidden.
    if (!_autoAllowed) return;
    if (hasHandler()) {
        bool refused = false;
        {
            lua_State* L = _luaState;
            LuaGuard guard(L);
            lua_rawgeti(L, LUA_REGISTRYINDEX, _handler);
            lua_pushstring(L, "auto");
            // A failing handler counts as consent; only a plain false refuses the switch.
            refused = lua_script::pcall(L, 1, 1, 0) == 0 && lua_isboolean(L, -1) && !lua_toboolean(L, -1);
        }
        if (refused) return;
    }
    if (_autoForbidden) return;
    // Toggles the static preference, which the next HUD restores in setPlaygroundAndBattle.
    autoSkillMode = !autoSkillMode;
    if (_autoLabel) _autoLabel->setString(autoSkillMode ? modeOnWord() : modeWord());
    applyAutoState(autoSkillMode != 0);
}

void BattlefieldUI::onHidePress(Ref* sender)
{
    isNameHide = !isNameHide;
    auto* button = dynamic_cast<Node*>(sender);
    if (button && button->getUserData())
        static_cast<Label*>(button->getUserData())->setString(isNameHide ? "显示信息" : "隐藏信息");
    // Number display follows the name switch.
    RoleSprite::_isNumberShow = !isNameHide;
    if (_playground) _playground->HideName(isNameHide);
}

void BattlefieldUI::onInfoPress(Ref*)
{
    if (!_playground) return;
    // Each press toggles the statistics panel, and opening it closes the loot panel.
    if (_infoPanel && _infoPanel->isShow()) {
        _infoPanel->hide();
        return;
    }
    showInfo(false);
    hideIfShown(_rewardPanel);
}

void BattlefieldUI::onRewardPress(Ref*)
{
    if (!_playground) return;
    // Each press toggles the loot panel, and opening it closes the statistics panel.
    if (_rewardPanel && _rewardPanel->isShow()) {
        _rewardPanel->hide();
        return;
    }
    showReward(false);
    hideIfShown(_infoPanel);
}

void BattlefieldUI::onSkillPress(Ref* sender)
{
    battlefield* bf = battle();
    auto* button = dynamic_cast<Node*>(sender);
    // Presses are ignored once there is a winner, or when there is no battle.
    if (!bf || !button || battlefield_winner(bf) != BATTLE_RUNNING) return;
    int index = button->getTag();
    time_t now = wallClock(nullptr);
    // While any skill is pending, another button's press is ignored. Example: a cast at second 100
    // followed by the same button at 100 does nothing; a press at 101 cancels.
    if (bf->pending_head) {
        // The same button cancels its waiting skill, but not within a second of the press that
        // cast it: a double tap must not undo the cast.
        if (bf->pending_head->n == index && now - lastCastTime >= 1) battlefield_king_cancel_skill(bf);
        return;
    }
    // The time is recorded only for a press that casts.
    lastCastTime = now;
    battlefield_king_cast_skill(bf, index);
}

void BattlefieldUI::onSkillCancel(Ref*)
{
    battlefield* bf = battle();
    if (bf && bf->pending_head) battlefield_king_cancel_skill(bf);
}

void BattlefieldUI::moveSkillBar(float y)
{
    // Stops the previous move, so quick want-target and cancel events never stack. Each move takes
    // 0.1 s.
    _skillBar->stopAllActions();
    _skillBar->runAction(MoveTo::create(0.1f, cccp(0, y, "cb")));
}

void BattlefieldUI::onEvent(int32_t type, int32_t, int32_t, void*, void* user)
{
    // user is the HUD that registered itself in onEnter.
    auto* hud = static_cast<BattlefieldUI*>(user);
    if (!hud) return;
    if (type == BATTLE_EVENT_KING_WANT_TARGET) {
        hud->moveSkillBar(kSkillBarAsideY);
        hud->_cancelNode->setVisible(true);
    } else if (type == BATTLE_EVENT_KING_CANCEL || type == BATTLE_EVENT_KING_TARGET) {
        hud->moveSkillBar(kSkillBarRestY);
        hud->_cancelNode->setVisible(false);
    }
}

void BattlefieldUI::onExitPress(Ref*) { Director::getInstance()->popScene(); }

void BattlefieldUI::onReplayPress(Ref*)
{
    if (!_battleLayer) return;
    // The rebuild removes this HUD, whose button is being pressed: keep it until the frame ends.
    retain();
    autorelease();
    // A replay reports nothing to the scripts. The battle layer forgets the handler without
    // releasing it, so its registry reference is released here.
    if (hasHandler()) luaL_unref(_luaState, LUA_REGISTRYINDEX, _handler);
    _battleLayer->setHandler(nullptr, -1);
    _luaState = nullptr;
    _handler = -1;
    _battleLayer->restartBattle();
}

void BattlefieldUI::onBuyPress(Ref*)
{
    if (!hasHandler()) return;
    lua_State* L = _luaState;
    LuaGuard guard(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, _handler);
    lua_pushstring(L, "buy");
    // The result is not read; pcall contains any script error.
    lua_script::pcall(L, 1, 0, 0);
}

bool BattlefieldUI::onTouchBegan(Touch*, Event*)
{
    // Touch begins are claimed only while statistics are visible or a result panel exists;
    // otherwise they reach the battle.
    if (_infoPanel && _infoPanel->isVisible()) return true;
    return _resultPanel != nullptr;
}

void BattlefieldUI::onTouchMoved(Touch*, Event*) {}

void BattlefieldUI::onTouchEnded(Touch* touch, Event*)
{
    if (_infoPanel && _infoPanel->isVisible() && !_infoPanel->containsTouch(touch)) _infoPanel->hide();
}

void BattlefieldUI::onTouchCancelled(Touch*, Event*) {}

void BattlefieldUI::onEnter()
{
    Layer::onEnter();
    // Each event is registered with this HUD as user data. onExit removes them before the layer
    // exits.
    for (int32_t type : kHudEvents) event_register(type, &BattlefieldUI::onEvent, this);
}

void BattlefieldUI::onExit()
{
    for (int32_t type : kHudEvents) event_unregister(type, &BattlefieldUI::onEvent, this);
    Layer::onExit();
    // Resets the speed, so leaving during auto mode does not speed up the next scene.
    setSchedulerTimeScale(1.0f);
}

Node* BattlefieldUI::createIcon(int type, int id, int value, bool showName, bool asButton)
{
    Node* node = nullptr;
    // Lua's createIcon is tried first. The built-in icon is used when the call fails or returns
    // the wrong type.
    lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    if (L) {
        LuaGuard guard(L);
        lua_script::getGlobal(L, "createIcon");
        lua_pushinteger(L, type);
        lua_pushinteger(L, id);
        lua_pushinteger(L, value);
        lua_pushboolean(L, showName);
        lua_pushboolean(L, asButton);
        if (lua_script::pcall(L, 5, 1, 0) != 0) {
            // A script error is printed and also recorded in the trace.
            const char* message = lua_isstring(L, -1) ? lua_tostring(L, -1) : kErrorNotAString;
            std::printf("%s\n", message);
            _debug_record("%s", message);
        } else {
            tolua_Error err;
            const char* wanted = asButton ? "ccui.Button" : "cc.Node";
            int result = lua_gettop(L);  // tolua wants an absolute index
            // The button variant must be a ccui.Button; a cc.Node is enough otherwise.
            if (tolua_isusertype(L, result, wanted, 0, &err))
                node = dynamic_cast<Node*>(static_cast<Ref*>(tolua_tousertype(L, result, nullptr)));
        }
    }
    if (node) return node;

    node = Node::create();
    char path[64];
    std::snprintf(path, sizeof path, "icon/%d.png", id);
    Sprite* icon = nullptr;
    // An id below 1 skips the file check. A missing file falls back to the icon/104.png
    // placeholder, which gets no frame.
    if (id >= 1 && FileUtils::getInstance()->isFileExist(path)) {
        icon = Sprite::create(path);
        if (icon) {
            node->addChild(icon);
            // The frame sits at z -1, behind the icon.
            if (Sprite* frame = Sprite::create("common/gui_common_bg_itemlevel_01.png")) node->addChild(frame, -1);
        }
    }
    if (!icon) {
        if (Sprite* unknown = Sprite::create("icon/104.png")) node->addChild(unknown);
    }
    if (showName) {
        // The name is always the literal "ITEM"; the id is not looked up.
        if (Label* name = Label::createWithTTF("ITEM", "fonts/hei.ttf", 18)) {
            name->setColor(Color3B::WHITE);
            name->enableOutline(Color4B::BLACK, 1);
            name->setAnchorPoint(Vec2(0.5f, 0.5f));
            name->setPosition(Vec2(0, -63));
            node->addChild(name, 1);
        }
    }
    return node;
}
