/*
 * Advances one battle per engine frame and draws it. initWithData initialises the embedded battle
 * once and points its presentation at this layer, so hooks find it through of(). start decodes any
 * replay, places banners and kings, and schedules update. While the battle runs, hooks call
 * addSoldier, removeSoldier and the skill record methods, and battle events arrive through
 * onBattleEvent while the layer is on stage. When update sees the battle end, it poses the units,
 * sends "ko", and three seconds later onBattlefinished reports "finished", shows the HUD exit or
 * pops the scene.
 */
#include "battlescene/BattlefieldPlayground.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/SimpleAudioEngine.h"

#include "cccp.h"
#include "battlefield/battlefield.h"
#include "battlefield/codec.h"
#include "battlefield/event.h"
#include "battlefield/skill.h"
#include "battlefield/trace.h"
#include "battlescene/PresentationHooks.h"
#include "battlescene/UnitPlacement.h"

#include "battlescene/RoleSprite.h"
#include "battlescene/TitleBar.h"
#include "battlescene/KingFlagSprite.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/SkillRecord.h"
#include "battlescene/HeadSelectorManager.h"
#include "battlescene/BattlefileldFlyReward.h"
#include "utils/LuaBridge.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

namespace {

// The battle events the playground answers.
const int32_t kPlaygroundEvents[] = {BATTLE_EVENT_KING_CANCEL, BATTLE_EVENT_KING_WANT_TARGET,
                                     BATTLE_EVENT_KING_TARGET, BATTLE_EVENT_SHOW_DIALOG};

// Ticks after which the battle counts as under way for the scripts.
const int32_t kReadyTicks = 151;

// The banner image for each side (0 left, 1 right). start passes it only when no king flag of that
// side got a sprite.
const char* const kDefaultFlag[2] = {"battlefield/ui/gui_ingame_bg_flag_01.png",
                                     "battlefield/ui/gui_ingame_bg_flag_02.png"};

}  // namespace

// _battle is value-initialised, so its fields are zero before battlefield_init runs.
BattlefieldPlayground::BattlefieldPlayground() : _battle() {}

BattlefieldPlayground* BattlefieldPlayground::createWithData(char* setup, unsigned long length)
{
    auto* playground = new (std::nothrow) BattlefieldPlayground();
    if (playground && playground->initWithData(setup, length)) {
        playground->autorelease();
        return playground;
    }
    // A failed init is deleted directly, because nothing has autoreleased it yet. Deleting null
    // does nothing.
    delete playground;
    return nullptr;
}

bool BattlefieldPlayground::initWithData(char* setup, unsigned long length)
{
    if (!Layer::init()) return false;
    _setup = setup;
    _setupLength = length;
    battlescene_install_hooks();
    // The flag keeps a second initWithData from initialising the battle again. The destructor
    // checks the same flag before it releases the battle.
    if (!_battleInitialised) {
        battlefield_init(&_battle, 1000, 0);
        _battleInitialised = true;
    }
    _battle.presentation = this;
    return true;
}

BattlefieldPlayground::~BattlefieldPlayground()
{
    // Unregistered first, so no battle event reaches the layer while it is being torn down.
    unregisterEvents();
    if (_battleInitialised) {
        // The nodes are going away with this layer: the hooks that run while the battle is
        // released must not reach them.
        _battle.presentation = nullptr;
        for (role* r = battlefield_next_role(&_battle, nullptr); r; r = battlefield_next_role(&_battle, r))
            r->sprite = nullptr;
        // Slot units have their sprites cleared here as well as the roles walked above.
        for (int s = 0; s < BATTLE_SLOT_COUNT; ++s)
            if (_battle.slots[s].unit) _battle.slots[s].unit->sprite = nullptr;
        battlefield_release(&_battle);
        _battleInitialised = false;
    }
}

BattlefieldPlayground* BattlefieldPlayground::of(battlefield* bf)
{
    // Gives back whatever presentation holds. In this code, only initWithData sets it to a
    // playground, and the destructor clears it.
    return bf ? static_cast<BattlefieldPlayground*>(bf->presentation) : nullptr;
}

void BattlefieldPlayground::setHandler(lua_State* L, int handler)
{
    _luaState = L;
    // handler is a registry reference read with lua_rawgeti. -1 means none, and sendToHandler then
    // does nothing.
    _handler = handler;
}

void BattlefieldPlayground::setReplay(const char* data, unsigned long length)
{
    _replay = data;
    // With null data the length becomes 0, so start skips decoding.
    _replayLength = data ? length : 0;
}

Vec2 BattlefieldPlayground::translatePostion(battlefield* bf, int x, int y)
{
    // A null battle counts as width 0.
    int width = bf ? bf->width : 0;
    float visibleWidth = Director::getInstance()->getVisibleSize().width;
    return cccp(battleScreenX(width, x, y, visibleWidth), battleScreenY(y), "lc");
}

void BattlefieldPlayground::start()
{
    // The recorded operations go into the battle ahead of battlefield_start.
    if (_replay && _replayLength > 0)
        battlefield_decode_operation(&_battle, reinterpret_cast<const unsigned char*>(_replay),
                                     static_cast<int32_t>(_replayLength));

    int shown[2] = {0, 0};
    for (int i = 0; i < BATTLE_KING_FLAGS; ++i) {
        // Flags alternate sides by index: even ones go to side 0, odd ones to side 1. shown counts
        // only flags that got a sprite, so if flag 2 fails, flag 4 takes its place at position 1.
        int side = i % 2;
        shown[side] += addKingFlag(&_battle.king_flags[i], shown[side], side);
    }
    for (int side = 0; side < 2; ++side)
        addKing(&_battle.king_appearance[side], _battle.king_names[side],
                shown[side] == 0 ? kDefaultFlag[side] : nullptr, side);

    // The trace is started with the battle's seed before the battle starts.
    record_system_start(static_cast<int32_t>(_battle.seed), 0);
    battlefield_start(&_battle);

    if (_hud) {
        // HUD slots with no skill are skipped, leaving whatever the HUD shows there.
        for (int index = 0; index < BATTLE_KING_SKILLS; ++index) {
            skill* s = battlefield_king_get_skill(&_battle, index);
            if (!s) continue;
            _hud->setKingSkillInfo(index, skill_get_icon(s), skill_get_name(s), skill_get_desc(s));
            _hud->setKingSkillCooldown(index, static_cast<float>(skill_get_cd(s)));
        }
    }

    // This keeps a repeated start from scheduling twice. onExit clears the flag, so a later start
    // schedules again.
    if (!_updateScheduled) {
        scheduleUpdate();
        _updateScheduled = true;
    }
    // The stage-change event goes out last, after the kings, banners and HUD are in place.
    event_dispatch(BATTLE_EVENT_CHANGE_STAGE, _battle.scene, 0, nullptr);
}

int BattlefieldPlayground::addKingFlag(KingFlag* flag, int shown, int side)
{
    Node* banner = KingFlagSprite::create(flag);
    if (!banner) return 0;
    addChild(banner, -1);
    // The banner's place depends on how many banners that side already shows.
    banner->setPosition(kingFlagPosition(shown, side));
    return 1;
}

void BattlefieldPlayground::addKing(Appearance* appearance, const char* name,
                                    const char* defaultFlag, int side)
{
    // A body_id below 1 places no king. Sides other than 0 and 1 are refused, because _kings is
    // indexed by side.
    if (!appearance || appearance->body_id < 1 || (side != 0 && side != 1)) return;
    RoleSprite* king = RoleSprite::create(appearance, -1);
    if (!king) return;
    addChild(king, 0);
    king->setPosition(kingPosition(side));
    // The right king is turned to face left.
    if (side == 1) king->turnLeft();
    _kings[side] = king;
    if (defaultFlag) {
        if (Sprite* flag = Sprite::create(defaultFlag)) {
            flag->setAnchorPoint(Vec2(0.5f, 0.0f));
            flag->setPosition(defaultFlagPosition(side));
            addChild(flag, -1);
        }
    }
    if (name && *name) {
        Label* label = Label::createWithTTF(name, "fonts/hei.ttf", 18, Size::ZERO,
                                            TextHAlignment::LEFT, TextVAlignment::TOP);
        if (label) {
            label->enableOutline(Color4B::BLACK, 2);
            label->setPosition(king->getHitPoint(static_cast<effect_position>(2)));
            // The name label is a child of the king, so it moves with the king.
            king->addChild(label);
        }
    }
}

RoleSprite* BattlefieldPlayground::addSoldier(role* r)
{
    if (!r) return nullptr;
    RoleSprite* sprite = RoleSprite::create(&r->appearance, r->force);
    if (!sprite) return nullptr;
    if (r->force == 1) sprite->turnLeft();
    r->sprite = sprite;
    sprite->setID(r->id);
    sprite->setHP(r->hp, r->hpMax);
    sprite->setPower(r->power);
    char name[BATTLE_NAME_LEN + 1];
    // The name field is copied with a terminator added, so a name that fills all BATTLE_NAME_LEN
    // bytes still ends properly.
    std::memcpy(name, r->name, BATTLE_NAME_LEN);
    name[BATTLE_NAME_LEN] = '\0';
    sprite->setName(name);
    // Copies are drawn at opacity 150 of 255 and kept out of the HUD heads and _soldiers. As a
    // result, getSoldier, HideName and startSelect never see them.
    if (r->flags & ROLE_FLAG_COPY) sprite->setOpacity(150);
    // Passing the sprite's own local z order keeps the order it was created with.
    addChild(sprite, sprite->getLocalZOrder());
    if (!(r->flags & ROLE_FLAG_COPY)) {
        if (_hud) _hud->addHead(sprite, r);
        _soldiers[r->id] = sprite;
    }
    return sprite;
}

void BattlefieldPlayground::removeSoldier(role* r, int dead)
{
    if (!r) return;
    // The id is erased even when the unit has no sprite.
    _soldiers.erase(r->id);
    auto* sprite = static_cast<RoleSprite*>(r->sprite);
    if (!sprite) return;
    if (_hud) _hud->removeHead(sprite);
    // Dead units fade over 2.5 s. Others first switch to the "vertigo1" animation and fade over
    // 1.5 s. The sprite removes itself at the end.
    if (dead) {
        sprite->runAction(Sequence::create(FadeOut::create(2.5f), RemoveSelf::create(), nullptr));
    } else {
        sprite->setBaseAction("vertigo1");
        sprite->play("vertigo1", 100);
        sprite->runAction(Sequence::create(FadeOut::create(1.5f), RemoveSelf::create(), nullptr));
    }
}

RoleSprite* BattlefieldPlayground::getSoldier(int id)
{
    auto it = _soldiers.find(id);
    // Null for copies and for unknown ids.
    return it == _soldiers.end() ? nullptr : it->second;
}

void BattlefieldPlayground::registerEvents()
{
    // The flag stops duplicate registration when the layer enters again. The same event list is
    // used to unregister.
    if (_eventsRegistered) return;
    for (int32_t type : kPlaygroundEvents) event_register(type, &BattlefieldPlayground::onBattleEvent, this);
    _eventsRegistered = true;
}

void BattlefieldPlayground::unregisterEvents()
{
    if (!_eventsRegistered) return;
    for (int32_t type : kPlaygroundEvents) event_unregister(type, &BattlefieldPlayground::onBattleEvent, this);
    _eventsRegistered = false;
}

void BattlefieldPlayground::onEnter()
{
    Layer::onEnter();
    registerEvents();
}

void BattlefieldPlayground::onExit()
{
    unregisterEvents();
    // Without the scheduled update, the battle no longer advances. The flag is reset so a later
    // start schedules again.
    unscheduleUpdate();
    _updateScheduled = false;
    // A target selection this playground opened must not outlive it.
    if (_selecting) {
        HeadSelectorManager::getInstance()->stop();
        _selecting = false;
    }
    Layer::onExit();
    // The audio engine is shared, so every playing effect stops, not only this battle's.
    CocosDenshion::SimpleAudioEngine::getInstance()->stopAllEffects();
}

void BattlefieldPlayground::onBattleEvent(int32_t type, int32_t a, int32_t b, void*, void* user)
{
    // user is the playground passed to event_register.
    auto* playground = static_cast<BattlefieldPlayground*>(user);
    if (!playground) return;
    switch (type) {
    case BATTLE_EVENT_KING_CANCEL:
    case BATTLE_EVENT_KING_TARGET:
        // This resumes everything rPause stopped on WANT_TARGET. The selector is stopped only if
        // this playground opened it.
        rResume(playground);
        if (playground->_selecting) {
            HeadSelectorManager::getInstance()->stop();
            playground->_selecting = false;
        }
        break;
    case BATTLE_EVENT_KING_WANT_TARGET:
        rPause(playground);
        // b is the force whose units can be picked: startSelect compares it with each sprite's
        // getForce.
        playground->startSelect(b);
        break;
    case BATTLE_EVENT_SHOW_DIALOG:
        playground->showDialog(a);
        break;
    default:
        break;
    }
}

void BattlefieldPlayground::rPause(Node* node)
{
    if (!node) return;
    // A paused node stops its scheduled updates and actions. Pausing the playground therefore also
    // halts the update that advances the battle.
    node->pause();
    Vector<Node*> children = node->getChildren();
    for (Node* child : children) rPause(child);
}

void BattlefieldPlayground::rResume(Node* node)
{
    if (!node) return;
    node->resume();
    Vector<Node*> children = node->getChildren();
    for (Node* child : children) rResume(child);
}

bool BattlefieldPlayground::sendToHandler(const char* name, int nargs,
                                          const std::function<void(lua_State*)>& push)
{
    if (!_luaState || _handler == -1) return false;
    lua_State* L = _luaState;
    // The error value is dropped; the stack keeps its height either way.
    LuaGuard guard(L);
    // The stack holds the handler, the name, then the pushed values. For example, showDialog(7)
    // leaves handler, "dialog" and 7, and calls pcall with 2 arguments and no results. If the
    // registry entry is not a function, pcall fails and false is returned.
    lua_rawgeti(L, LUA_REGISTRYINDEX, _handler);
    lua_pushstring(L, name);
    if (push) push(L);
    return lua_script::pcall(L, 1 + nargs, 0, 0) == 0;
}

void BattlefieldPlayground::update(float dt)
{
    // "ready" goes out once per playground, unless the scene resets _readySent.
    if (battlefield_pass(&_battle) >= kReadyTicks && !_readySent) {
        _readySent = true;
        sendToHandler("ready", 0, nullptr);
    }
    int32_t state = battlefield_update(&_battle, dt);
    // Any state other than 1 refreshes the timer and clears _dumped. The end handling then runs
    // once for each stretch of frames in state 1.
    if (state != 1) {
        _dumped = false;
        if (_hud) _hud->setTimeout(static_cast<int>(battlefield_left_time(&_battle)));
        return;
    }
    if (_dumped) return;
    _dumped = true;
    // The battle is dumped, then any rewards still on the ground fly off.
    battlefield_dump(&_battle);
    cleanReward();
    int winner = battlefield_winner(&_battle);
    RoleSprite* left = _kings[0];
    RoleSprite* right = _kings[1];
    // The kings pose by winner. With any result other than the two force wins, both kings take the
    // "vertigo1" base action.
    if (winner == BATTLE_FORCE0_WINS) {
        if (left) left->play("win1", 100);
        if (right) right->setBaseAction("vertigo1");
    } else if (winner == BATTLE_FORCE1_WINS) {
        if (left) left->setBaseAction("vertigo1");
        if (right) right->play("win1", 100);
    } else {
        if (left) left->setBaseAction("vertigo1");
        if (right) right->setBaseAction("vertigo1");
    }
    for (role* r = battlefield_next_role(&_battle, nullptr); r; r = battlefield_next_role(&_battle, r)) {
        auto* sprite = static_cast<RoleSprite*>(r->sprite);
        if (!sprite) continue;
        sprite->setBaseAction("idle1");
        // Each unit returns to idle. Those whose force equals winner minus one also play "win1",
        // so a winner value of 2 picks force 1.
        if (r->force == winner - 1) sprite->play("win1", 100);
    }
    sendToHandler("ko", 0, nullptr);
    // The three-second delay gives the poses time to play before the result is reported.
    runAction(Sequence::create(DelayTime::create(3.0f),
                               CallFunc::create([this]() { onBattlefinished(); }), nullptr));
}

std::vector<unsigned char> BattlefieldPlayground::encodeResult()
{
    return battlefield_encode_result_bytes(&_battle);
}

// The playground draws as one group: whatever global order its nodes take stays inside it, under
// the HUD and panels drawn over the playground. Title bars keep their units' order (a unit in
// front covers the bar of one behind, the selection overlay and skill records cover them all);
// the renderer still joins the draws of one texture wherever nothing between them overlaps.
void BattlefieldPlayground::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // An invisible layer skips the whole group, children included.
    if (!_visible) return;
    _drawGroup.init(_globalZOrder);
    renderer->addCommand(&_drawGroup);
    renderer->pushGroup(_drawGroup.getRenderQueueID());
    Layer::visit(renderer, parentTransform, parentFlags);
    renderer->popGroup();
}

void BattlefieldPlayground::onBattlefinished()
{
    record_system_cleanup();
    int winner = battlefield_winner(&_battle);
    // The win sound plays only for a force 0 win. Any other result plays the lose sound.
    CocosDenshion::SimpleAudioEngine::getInstance()->playEffect(
        winner == BATTLE_FORCE0_WINS ? "sound/UI_win.mp3" : "sound/UI_lose.mp3", false, 1.0f, 0.0f, 1.0f);

    if (_luaState && _handler != -1) {
        // The message is copied with the length the encoder actually wrote.
        std::vector<unsigned char> result = encodeResult();
        int32_t n = static_cast<int32_t>(result.size());
        bool ok = sendToHandler("finished", 2, [&](lua_State* L) {
            lua_pushinteger(L, winner);
            // The userdata is n + 5 bytes: the length in the first sizeof n bytes, the message,
            // then a zero byte. Example: n = 10 gives 15 bytes, with the message at 4..13 and the
            // zero at 14.
            auto* slice = static_cast<unsigned char*>(lua_newuserdata(L, static_cast<size_t>(n) + 5));
            std::memcpy(slice, &n, sizeof n);
            if (n > 0) std::memcpy(slice + sizeof n, result.data(), result.size());
            slice[sizeof n + static_cast<size_t>(n)] = 0;
        });
        // Only a successful call marks the battle reported. With no handler or a failed call, the
        // HUD exit is shown, or the scene is popped when there is no HUD.
        if (ok) {
            _reported = true;
            return;
        }
    }
    if (_hud) {
        _hud->showExit(true, {});
        return;
    }
    Director::getInstance()->popScene();
}

void BattlefieldPlayground::cleanReward()
{
    int i = 0;
    // Rewards fly off 0.1 s apart, so the third starts at 0.2 s. A set of pointers is ordered by
    // address. The set is cleared so no node is sent twice.
    for (Node* node : _rewards) rewardOnTheGroundFlyToList(node, this, i++ * 0.1f);
    _rewards.clear();
}

void BattlefieldPlayground::recordReward(Node* node)
{
    // Null is ignored, and the set keeps a node only once.
    if (node) _rewards.insert(node);
}

void BattlefieldPlayground::removeReward(Node* node) { _rewards.erase(node); }

void BattlefieldPlayground::HideName(bool hide)
{
    for (auto& entry : _soldiers)
        if (entry.second) entry.second->hideName(hide);
}

float BattlefieldPlayground::recordBaseY() const
{
    // Rows start at 250 when any king skill slot has a nonzero id, and at 100 otherwise.
    for (int i = 0; i < BATTLE_KING_SKILLS; ++i)
        if (_battle.king_skills[i].id != 0) return 250.0f;
    return 100.0f;
}

void BattlefieldPlayground::addSkillRecord(int record, int caster, const char* name)
{
    role* r = battlefield_get_role(&_battle, caster);
    // An unknown caster gets no record. A caster without a sprite gets a record with no head.
    if (!r) return;
    SpriteFrame* head = nullptr;
    if (auto* sprite = static_cast<RoleSprite*>(r->sprite)) head = sprite->getHead();
    SkillRecord* node = SkillRecord::create(name, head, r->force == 0);
    if (!node) return;
    _skillRecords[record] = node;
    float y0 = recordBaseY();
    Vec2 base = cccp(0.0f, y0, "cb");
    std::list<SkillRecord*>& side = r->force == 0 ? _leftRecords : _rightRecords;
    int n = static_cast<int>(side.size());
    int k = 0;
    // Existing rows move up one step of 70: the row at k goes to base.y + 70 * (n - k). Example:
    // with n = 2, the oldest row sits at +140, the next at +70, and the new row at the base.
    for (SkillRecord* existing : side) {
        existing->setPositionY(base.y + 70.0f + 70.0f * (n - 1) - 70.0f * k);
        ++k;
    }
    side.push_back(node);
    // Force 1 records enter from the right edge and the others from the left, each sliding 425
    // points in over 0.1 s.
    if (r->force == 1) {
        node->setPosition(cccp(450.0f, y0, "rb"));
        node->runAction(MoveBy::create(0.1f, Vec2(-425.0f, 0.0f)));
    } else {
        node->setPosition(cccp(-450.0f, y0, "lb"));
        node->runAction(MoveBy::create(0.1f, Vec2(425.0f, 0.0f)));
    }
    // Z 1001 draws records above the units.
    addChild(node, 1001);
}

void BattlefieldPlayground::updateSkillRecord(int record, int64_t damage, int64_t heal)
{
    auto it = _skillRecords.find(record);
    if (it == _skillRecords.end() || !it->second) return;
    // A nonzero damage is shown as damage. Healing is shown only when damage is 0.
    if (damage != 0)
        it->second->updateValue(damage, true);
    else
        it->second->updateValue(heal, false);
}

void BattlefieldPlayground::finishSkillRecord(int record)
{
    auto it = _skillRecords.find(record);
    if (it == _skillRecords.end()) return;
    SkillRecord* node = it->second;
    // Leaving the map at once means later updates for this id are ignored while the record fades.
    _skillRecords.erase(it);
    if (!node) return;
    std::list<SkillRecord*>* side = node->isLeft() ? &_leftRecords : &_rightRecords;
    // The record's list is stored in its user data, so the callback can remove the node from that
    // list later.
    node->setUserData(side);
    // The node leaves its list before it leaves its parent: removal with cleanup stops the
    // sequence, so a step after it would never run and the list would keep a dead pointer.
    node->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(0.5f),
                                     CallFunc::create([node]() {
                                         auto* list = static_cast<std::list<SkillRecord*>*>(node->getUserData());
                                         if (list) list->remove(node);
                                     }),
                                     RemoveSelf::create(), nullptr));
}

void BattlefieldPlayground::startSelect(int force)
{
    HeadSelectorManager* selector = HeadSelectorManager::getInstance();
    // The selector works over this playground. Only non-copy units of the given force are offered,
    // keyed by id.
    selector->startWithGround(this);
    for (auto& entry : _soldiers)
        if (entry.second && entry.second->getForce() == force) selector->addHead(entry.first, entry.second);
    // _selecting lets the cancel and target events, and onExit, stop this selection.
    _selecting = true;
}

void BattlefieldPlayground::showDialog(int id)
{
    // The dialog id goes to the handler as its one integer argument.
    sendToHandler("dialog", 1, [id](lua_State* L) { lua_pushinteger(L, id); });
}
