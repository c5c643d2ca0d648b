/*
 * Builds and fills the end-of-battle panel. createWithInfo and initWithInfo lay out the fixed
 * parts: the banner sliding up inside _content, a hidden buy-back item, the delayed
 * statistics/replay/exit menu, the reward scroll view, the experience label and a touch listener
 * that swallows touches. Every button is routed to the HUD passed in. show() runs afterwards to
 * fill the rewards, the king's pose and the victory sparks; it can run again and rebuilds the
 * reward items each time. showBattlefieldLevelup() relies on show() having made the king, since
 * without _hero it only adds the scripted layer.
 */
#include "BattlefieldResultPanel.h"

#include <algorithm>
#include <cstdlib>

#include "CCLuaEngine.h"
#include "LuaBasicConversions.h"
#include "audio/SimpleAudioEngine.h"
#include "battlefield/battlefield.h"
#include "battlescene/RewardItem.h"
#include "battlescene/RoleSprite.h"
#include "cccp.h"
#include "cocostudio/CocoStudio.h"
#include "ui/UIScrollView.h"
#include "utils/LuaBridge.h"
#include "LuaScriptAccess.h"

USING_NS_CC;

namespace {

// Four 120-point columns take 480 of the list's 500 points of width.
const Size kListSize(500, 200);
const int kCellWidth = 120;
const int kCellHeight = 130;
// The reward entry that is the king's experience, not an item.
const int kExperienceType = 1;
const int kExperienceId = 1000;
// Rewards flagged so are given only for a victory.
const int kVictoryOnlyFlag = 2;

// Both the type and the id must match; type 1 with any other id is an ordinary item.
bool isExperience(int type, int id) { return type == kExperienceType && id == kExperienceId; }

// A draw of the standard generator scaled to [0, range].
int randomTo(double range) { return int(double(rand()) / 2147483647.0 * range); }

// A missing image adds nothing. A null anchor keeps the sprite's default anchor.
void addSprite(Node* parent, const std::string& image, const Vec2& at, const Vec2* anchor = nullptr)
{
    auto* sprite = Sprite::create(image);
    if (!sprite) return;
    if (anchor) sprite->setAnchorPoint(*anchor);
    sprite->setPosition(at);
    parent->addChild(sprite);
}

// The HUD's handler for a button, or nothing without a HUD.
std::function<void(Ref*)> hudHandler(BattlefieldUI* hud, void (BattlefieldUI::*handler)(Ref*))
{
    // The HUD pointer is captured by value, and a null HUD turns the button into a no-op instead
    // of calling through null.
    return [hud, handler](Ref* sender) {
        if (hud) (hud->*handler)(sender);
    };
}

void playLevelupArmature(Node* hero, const char* name, int z)
{
    // Plays only when the armature data is already registered. The level-up callback adds the
    // files just before calling this.
    if (!cocostudio::ArmatureDataManager::getInstance()->getArmatureData(name)) return;
    auto* armature = cocostudio::Armature::create(name);
    if (!armature) return;
    // Passing -1 for both the blend duration and the loop keeps the values stored in the animation
    // data.
    if (armature->getAnimation()) armature->getAnimation()->play("Animation1", -1, -1);
    armature->setPosition(Vec2(-40, 0));
    armature->setScale(0.75f);
    hero->addChild(armature, z);
}

} // namespace

BattlefieldResultPanel::BattlefieldResultPanel()
    : _content(nullptr), _hud(nullptr), _hero(nullptr), _rewardList(nullptr), _experienceLabel(nullptr),
      _buttonMenu(nullptr), _buyItem(nullptr)
{
}

BattlefieldResultPanel::~BattlefieldResultPanel() {}

// Two-phase creation: on success the panel is autoreleased; on failure it is deleted directly,
// because nothing else holds it yet.
BattlefieldResultPanel* BattlefieldResultPanel::createWithInfo(bool win, BattlefieldUI* hud, bool hasHandler)
{
    auto* panel = new BattlefieldResultPanel();
    if (panel->initWithInfo(win, hud, hasHandler)) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

bool BattlefieldResultPanel::initWithInfo(bool win, BattlefieldUI* hud, bool hasHandler)
{
    if (!Node::init()) return false;
    _hud = hud;
    _content = Node::create();
    addChild(_content);

    const Size vis = Director::getInstance()->getVisibleSize();
    // The black layer at alpha 200 covers the whole visible size. It is set up after _content is
    // already attached.
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 200), vis.width, vis.height)) return false;
    setPosition(cccp(0, 0, "lb"));

    const std::string word = win ? "win" : "lose";
    const Vec2 bottomCentre(0.5f, 0);
    // The first banner image hangs from its bottom centre at _content's origin. The second keeps
    // the default anchor 530 points higher.
    addSprite(_content, "battlefield/ui/gui_common_bg_jiesuan_" + word + "_01.png", Vec2(0, 0), &bottomCentre);
    addSprite(_content, "battlefield/ui/gui_common_bg_jiesuan_" + word + "_02.png", Vec2(0, 530));
    if (!win) {
        // The band under the defeat title, stretched across the screen.
        if (auto* band = Sprite::create("battlefield/ui/gui_common_bg_jiesuan_lose_03.png")) {
            band->setPosition(Vec2(0, 500));
            // The band is stretched 50 times horizontally only.
            band->setScale(50, 1);
            _content->addChild(band);
        }
    }
    // _content starts 800 points below its place and rises 800 in half a second, ending at
    // horizontal centre, y 0.
    _content->setPosition(Vec2(vis.width * 0.5f, -800));
    _content->runAction(MoveBy::create(0.5f, Vec2(0, 800)));

    auto* buyMenu = Menu::create();
    // The buy-back item exists only for a lost battle with a script handler, and it starts hidden.
    if (!win && hasHandler) {
        _buyItem = imageMenuWithLabel("dahe", "赎回", hudHandler(hud, &BattlefieldUI::onBuyPress));
        if (_buyItem) {
            _buyItem->setPosition(Vec2(0, 144));
            _buyItem->setVisible(false);
            buyMenu->addChild(_buyItem);
        }
    }
    buyMenu->setPosition(Vec2::ZERO);
    // Putting buyMenu inside _content makes it slide with the banner. _buttonMenu is added to the
    // panel itself and does not slide.
    _content->addChild(buyMenu, 10);

    struct Button {
        const char* name;
        const char* text;
        void (BattlefieldUI::*handler)(Ref*);
        Vec2 at;
    };
    // Placed from the visible size: statistics at the top right, replay at the bottom left, exit
    // at the bottom right.
    const Button buttons[] = {
        {"dazi", "战斗统计", &BattlefieldUI::onInfoPress, Vec2(vis.width - 90, vis.height - 40)},
        {"dalan", "重播", &BattlefieldUI::onReplayPress, Vec2(95, 35)},
        {"dahong", "退出", &BattlefieldUI::onExitPress, Vec2(vis.width - 90, 35)},
    };
    _buttonMenu = Menu::create();
    for (const auto& b : buttons) {
        auto* item = imageMenuWithLabel(b.name, b.text, hudHandler(hud, b.handler));
        // A button whose images fail to load is skipped, and the others still work.
        if (!item) continue;
        item->setPosition(b.at);
        _buttonMenu->addChild(item);
    }
    _buttonMenu->setPosition(Vec2::ZERO);
    addChild(_buttonMenu, 10);
    _buttonMenu->setVisible(false);
    // Appears after 0.5 s, the same time the banner's slide takes.
    _buttonMenu->runAction(Sequence::create(DelayTime::create(0.5f), Show::create(), nullptr));

    _rewardList = ui::ScrollView::create();
    // A failed scroll view fails init, so createWithInfo deletes the panel.
    if (!_rewardList) return false;
    _content->addChild(_rewardList);
    // At x -250 the 500-wide list is centred on _content's origin.
    _rewardList->setPosition(Vec2(-250, 200));
    _rewardList->setDirection(ui::ScrollView::Direction::VERTICAL);
    _rewardList->setContentSize(kListSize);

    _experienceLabel = Label::createWithTTF("", "fonts/hei.ttf", 24);
    if (_experienceLabel) {
        _experienceLabel->enableOutline(Color4B(0, 0, 0, 255), 2);
        _experienceLabel->setPosition(Vec2(0, 70));
        _content->addChild(_experienceLabel);
    }

    // Left null so that the first show() with a battle creates the king.
    _hero = nullptr;
    auto* listener = EventListenerTouchOneByOne::create();
    // Together with onTouchBegan always returning true, swallowing keeps every touch from reaching
    // the battle below.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = CC_CALLBACK_2(BattlefieldResultPanel::onTouchBegan, this);
    listener->onTouchEnded = CC_CALLBACK_2(BattlefieldResultPanel::onTouchEnded, this);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

float BattlefieldResultPanel::gridHeight(int n)
{
    // Rows are n divided by 4, rounded up. For example, n = 5 gives 2 rows and max(200, 260) + 20
    // = 280; n = 0 gives 0 rows and 220.
    const int rows = (n + kGridColumns - 1) / kGridColumns;
    return std::max(kListSize.height, float(rows * kCellHeight)) + 20;
}

Vec2 BattlefieldResultPanel::gridPosition(int i, int n)
{
    const int h = int(gridHeight(n));
    // Example: with n = 5 and h = 280, item 0 sits at (60, 215) and item 4 starts row 1 at (60,
    // 85).
    return Vec2(float(60 + kCellWidth * (i % kGridColumns)), float(h - 65 - kCellHeight * (i / kGridColumns)));
}

void BattlefieldResultPanel::show(battlefield* battle, const std::vector<BattlefieldUI::Reward>& rewards)
{
    // Paused here and resumed in onExit.
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
    // Clearing the old items first lets show() be called again without doubling the grid.
    for (RewardItem* item : _items) item->removeFromParent();
    _items.clear();

    // Without a battle the winner counts as running, so victory-only rewards are skipped and no
    // sparks play.
    const int winner = battle ? battlefield_winner(battle) : BATTLE_RUNNING;
    int experience = 0;
    // A failed RewardItem is skipped. Created items sit in the scroll view at z 1.
    auto addItem = [this](int type, int id, int value) {
        auto* item = RewardItem::create(type, id, value, true, true);
        if (!item) return;
        _items.push_back(item);
        if (_rewardList) _rewardList->addChild(item, 1);
    };
    // The caller's rewards take precedence; the battle's own list is read only when that vector is
    // empty.
    if (rewards.empty()) {
        for (battle_reward* r = battle ? battle->rewards : nullptr; r; r = r->next) {
            // Victory-only entries count only when force 0 won. If the experience entry appears
            // more than once, the last one wins.
            if (winner != BATTLE_FORCE0_WINS && (r->flag & kVictoryOnlyFlag)) continue;
            if (isExperience(r->type, r->id)) {
                experience = r->value;
                continue;
            }
            // Zero-value items are dropped from the battle's list, but the caller's list keeps
            // them.
            if (r->value == 0) continue;
            addItem(r->type, r->id, r->value);
        }
    } else {
        for (const auto& r : rewards) {
            // The caller's list is taken as it is: there is no victory filter and no zero check.
            if (isExperience(r.type, r.id)) experience = r.value;
            else addItem(r.type, r.id, r.value);
        }
    }

    // Zero or negative experience blanks the label.
    if (_experienceLabel)
        _experienceLabel->setString(experience >= 1 ? StringUtils::format("获得君主经验: %d", experience) : "");

    const int n = int(_items.size());
    for (int i = 0; i < n; ++i) _items[i]->setPosition(gridPosition(i, n));
    if (_rewardList) {
        // The inner height comes from gridHeight, and jumpToTop brings the first row into view.
        _rewardList->setInnerContainerSize(Size(kListSize.width, gridHeight(n)));
        _rewardList->jumpToTop();
    }

    const Size vis = Director::getInstance()->getVisibleSize();
    // The king is made once from the first king look and reused on later calls. Only its pose is
    // updated each time.
    if (battle && !_hero) {
        _hero = RoleSprite::create(&battle->king_appearance[0], -1);
        if (_hero) {
            addChild(_hero, 5);
            _hero->setPosition(Vec2(vis.width * 0.5f - 250, 25));
            _hero->setScale(2.0f);
        }
    }
    // Any result other than a force 0 win, including a battle still running, picks "vertigo1".
    if (_hero) _hero->setBaseAction(winner == BATTLE_FORCE0_WINS ? "win1" : "vertigo1");

    if (winner == BATTLE_FORCE0_WINS) {
        // Three sparks, each after a half-second delay. They run on _content, so they stop if the
        // content is removed.
        auto* spark = Sequence::create(DelayTime::create(0.5f), CallFuncN::create([this](Node*) { addSpark(); }), nullptr);
        _content->runAction(Repeat::create(spark, 3));
    }
}

void BattlefieldResultPanel::addSpark()
{
    auto* particle = ParticleSystemQuad::create("battlefield/particle/UI_BattleWin1.plist");
    if (!particle) return;
    // randomTo(10) can reach 10; the modulo folds it back to 0, so the scale stays from 0.40 up to
    // 0.49.
    const int r = randomTo(10);
    particle->setScale(0.4f + float((r % 10) / 100.0));
    // The modulo folds a draw equal to the range back to 0, keeping x below 250 and y below 400.
    const int x = randomTo(500) % 500 - 250;
    const int y = randomTo(200) % 200 + 200;
    particle->setPosition(Vec2(float(x), float(y)));
    _content->addChild(particle);
}

void BattlefieldResultPanel::showBattlefieldLevelup()
{
    // Static, so the delayed lambda can read it without capturing it. It is rewritten on every
    // call before that lambda runs.
    static bool haveLuaLevelupLayer = false;

    Node* layer = nullptr;
    if (auto* engine = LuaEngine::getInstance()) {
        // A missing engine, stack or state skips the script and falls back to the built-in
        // picture.
        lua_State* L = engine->getLuaStack() ? engine->getLuaStack()->getLuaState() : nullptr;
        if (L) {
            LuaGuard guard(L);
            lua_script::getGlobal(L, "create_battlefield_result_player_levelup_effect_layer");
            if (lua_isfunction(L, -1)) {
                // A failing call, or a result that is not a cc.Node, leaves layer null.
                if (lua_script::pcall(L, 0, 1, 0) == 0) {
                    Node* node = nullptr;
                    if (luaval_to_object<Node>(L, -1, "cc.Node", &node)) layer = node;
                }
            }
        }
    }
    if (layer) addChild(layer);
    haveLuaLevelupLayer = layer != nullptr;

    // Without a king nothing more happens: no armatures, and the buttons keep their timing.
    if (!_hero) return;
    if (_buttonMenu) {
        _buttonMenu->setVisible(false);
        // Cancels init's 0.5 s show so the buttons cannot appear before the new two-second delay
        // ends.
        _buttonMenu->stopAllActions();
        _buttonMenu->runAction(Sequence::create(DelayTime::create(2.0f), Show::create(), nullptr));
    }
    RoleSprite* hero = _hero;
    // The action runs on the king itself, so it is dropped if the king is removed with cleanup
    // before the second passes.
    hero->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([hero]() {
        auto* armatures = cocostudio::ArmatureDataManager::getInstance();
        // The files are registered right before use. playLevelupArmature still checks that the
        // data loaded.
        armatures->addArmatureFileInfo("effect/UI_lvup_d/UI_lvup_d.ExportJson");
        armatures->addArmatureFileInfo("effect/UI_lvup_u/UI_lvup_u.ExportJson");
        // z -1 puts the lower effect behind the king, and z 1 puts the upper one in front.
        playLevelupArmature(hero, "UI_lvup_d", -1);
        playLevelupArmature(hero, "UI_lvup_u", 1);
        // A script layer replaces the picture. A detached king has no parent to hold it.
        if (haveLuaLevelupLayer || !hero->getParent()) return;
        auto* picture = Sprite::create("battlefield/ui/gui_common_bg_levelup_01.png");
        if (!picture) return;
        const Size vis = Director::getInstance()->getVisibleSize();
        picture->setPosition(Vec2(vis.width / 2, vis.height / 2));
        picture->setAnchorPoint(Vec2(0.5f, 0));
        hero->getParent()->addChild(picture, 2);
        // Pops to 1.2 in 0.1 s, holds, settles to 1.0, holds half a second, fades for 0.3 s and
        // removes itself: about 1.3 s in all.
        picture->runAction(Sequence::create(ScaleTo::create(0.1f, 1.2f), DelayTime::create(0.1f),
                                            ScaleTo::create(0.3f, 1.0f), DelayTime::create(0.5f),
                                            FadeOut::create(0.3f), RemoveSelf::create(), nullptr));
    }),
                                     nullptr));
}

void BattlefieldResultPanel::onExit()
{
    LayerColor::onExit();
    // Pairs with the pause in show(). It resumes even if show() never ran.
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}

// Claims every touch begin so that onTouchEnded receives the end.
bool BattlefieldResultPanel::onTouchBegan(Touch*, Event*) { return true; }

void BattlefieldResultPanel::onTouchEnded(Touch* touch, Event* event)
{
    // Passes the end to the HUD, which closes the statistics panel when the touch lands outside
    // it.
    if (_hud) _hud->onTouchEnded(touch, event);
}
