/*
 * Builds and runs the skill-watching scene. init picks the seed, encodes a fixed battle into a
 * file-wide buffer and hands it to a BattlefieldPlayground. It mounts the playground on the
 * stage's floor bone when the stage has one, and half a second later startBattle starts the battle
 * and adds the touch and key listeners. A corner touch calls foo, which removes the playground and
 * replaces the scene with a fresh viewer. The static restart flag, rememberedSeed and viewerCount
 * carry state from one viewer to the next.
 */
#include "battlescene/SkillViewer.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "battlefield/appearance.h"
#include "battlefield/battlefield.h"
#include "battlefield/codec.h"
#include "battlefield/random.h"
#include "battlefield/role.h"
#include "battlefield/trace.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/RoleSprite.h"
#include "cccp.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCBone.h"
#include "cocostudio/CCSSceneReader.h"

using namespace cocos2d;

// Set by a top-right touch and cleared again by the next init.
bool SkillViewer::restart = false;
uint32_t SkillViewer::rememberedSeed = 0;
int32_t SkillViewer::viewerCount = 0;

namespace {

// Size of the setup buffer and the upper bound handed to battlefield_encode.
const int kSetupCapacity = 4096;
// The viewer's setup message; the playground reads it for the whole battle.
char s_setup[kSetupCapacity];

// The stage is searched for its child with the ground tag, then for the floor holder inside that.
const int kGroundTag = 20000;
const int kFloorHolderTag = 20001;
const char kFloorBone[] = "floor";

// The armature whose "floor" bone carries the playground, or null.
cocostudio::Armature* floorArmatureOf(Node* stage)
{
    // A null stage, a missing child, an empty holder or a first child that is not an armature with
    // the floor bone all give null. Only the holder's first child is examined.
    Node* holder = stage ? stage->getChildByTag(kGroundTag) : nullptr;
    holder = holder ? holder->getChildByTag(kFloorHolderTag) : nullptr;
    if (!holder || holder->getChildren().empty()) return nullptr;
    auto* armature = dynamic_cast<cocostudio::Armature*>(holder->getChildren().at(0));
    return armature && armature->getBone(kFloorBone) ? armature : nullptr;
}

// Five weak attackers against one strong boss; returns the message length (0 when it does not
// fit the buffer).
int buildViewerBattle(uint32_t seed, int32_t count)
{
    // A local battle used only to produce the setup message; it is released before returning.
    battlefield bf;
    battlefield_init(&bf, 1000, seed);
    wellrng512a_state generator;
    // The generator is seeded from the complement of the seed, so the same seed always gives the
    // same looks.
    WELLRNG512a_seed(&generator, ~seed);
    Appearance kingLook;
    randomAppearance(&generator, &kingLook, 1);
    bf.king_appearance[0] = kingLook;
    bf.king_appearance[1] = kingLook;
    // Five force-0 attackers in positions 0 to 4, each with attack 1, defense 0 and 100000 hit
    // points.
    for (int pos = 0; pos < 5; ++pos) {
        Appearance look;
        randomAppearance(&generator, &look, 1);
        role* r = role_new(&look, 35, 0, pos);
        r->normal_skill.id = 1;
        r->special_skill.id = 41;
        r->attack = 1;
        r->hp = r->hpMax = 100000;
        r->defense = 0;
        role_enter(r, &bf);
    }
    // The parity of count picks the boss. Odd counts use body 106001 with skills 20021 and 20031;
    // even counts use body 106002 with skills 20001 and 20011.
    const bool odd = (count % 2) != 0;
    Appearance look;
    randomAppearance(&generator, &look, 1);
    look.weapon_id = 0;
    look.body_id = odd ? 106001 : 106002;
    look.body_scale = 180;
    role* boss = role_new(&look, 35, 1, 2);
    boss->hp = boss->hpMax = 100000;
    boss->range = 150;
    // A speed of 0 keeps the boss at x 600.
    boss->speed = 0;
    boss->x = 600;
    boss->y = 0;
    boss->normal_skill.id = odd ? 20021 : 20001;
    boss->special_skill.id = odd ? 20031 : 20011;
    std::snprintf(boss->name, sizeof boss->name, "%s", odd ? "bossone" : "bosstwo");
    boss->attack = 10;
    role_enter(boss, &bf);
    int32_t n = battlefield_encode(&bf, reinterpret_cast<unsigned char*>(s_setup), kSetupCapacity);
    battlefield_release(&bf);
    // A length above the capacity counts as not fitting and gives 0.
    return n <= kSetupCapacity ? n : 0;
}

// The battle knows the boss by an id and the attackers by no name at all; over their heads the
// viewer shows names a tester can tell apart.
void showReadableNames(BattlefieldPlayground* playground, int32_t count)
{
    static const char* const kAttackers[] = {"勇士甲", "勇士乙", "勇士丙", "勇士丁", "勇士戊"};
    size_t attacker = 0;
    // A sprite of any force other than 0 gets the boss name chosen by parity. Force-0 sprites take
    // the five names in the iteration order of getSoldiers, and any beyond the fifth keep their
    // own name.
    for (const auto& entry : playground->getSoldiers()) {
        RoleSprite* sprite = entry.second;
        if (!sprite) continue;
        if (sprite->getForce() != 0) {
            sprite->setName((count % 2) != 0 ? "山魈王" : "石巨人");
        } else if (attacker < sizeof kAttackers / sizeof kAttackers[0]) {
            sprite->setName(kAttackers[attacker++]);
        }
    }
}

} // namespace

Scene* SkillViewer::scene()
{
    Scene* scene = Scene::create();
    if (SkillViewer* viewer = create()) scene->addChild(viewer);
    return scene;
}

SkillViewer::~SkillViewer()
{
    if (_touchListener) _touchListener->release();
    if (_keyListener) _keyListener->release();
}

bool SkillViewer::init()
{
    if (!Layer::init()) return false;

    if (Sprite* background = Sprite::create("battlefield/background/boss1.png")) {
        background->setPosition(cccp(0, 0, "cc"));
        addChild(background, -2);
    }

    // A replay reuses the remembered seed; otherwise the seed is the current time in seconds. The
    // seed is remembered every time, so a later replay repeats this battle.
    _seed = restart ? rememberedSeed : static_cast<uint32_t>(std::time(nullptr));
    rememberedSeed = _seed;
    restart = false;
    _restartCount = 0;

    char normal[64], selected[64];
    std::snprintf(normal, sizeof normal, "common/gui_common_bn_%s_01.png", "guanbi");
    std::snprintf(selected, sizeof selected, "common/gui_common_bn_%s_02.png", "guanbi");
    auto* close = MenuItemImage::create(normal, selected, CC_CALLBACK_1(SkillViewer::onClose, this));
    if (close) {
        close->setPosition(cccp(-30, -30, "rt"));
        auto* menu = Menu::create(close, nullptr);
        menu->setPosition(Vec2::ZERO);
        addChild(menu, 100);
    }

    // Incremented before the battle is built, so the first viewer counts 1 and meets the odd-count
    // boss.
    ++viewerCount;
    int length = buildViewerBattle(_seed, viewerCount);
    // The length is 0 when the setup did not fit the buffer.
    _playground = BattlefieldPlayground::createWithData(s_setup, static_cast<unsigned long>(length));
    if (_playground) {
        _playground->setScale(0.75f);
        battlefield_decode(_playground->getBattle(), reinterpret_cast<const unsigned char*>(s_setup), length);
        showReadableNames(_playground, viewerCount);
    }

    // The stage is loaded before the floor bone is looked up, since the lookup searches it.
    Node* stage = cocostudio::SceneReader::getInstance()->createNodeWithSceneFile("battlefield/story/bg30081.json");
    if (stage) {
        stage->setPosition(cccp(0, 0, "lb"));
        addChild(stage, -1);
    }
    if (_playground) {
        // On the floor bone, the playground becomes the bone's display 0 rather than a child of
        // this layer, so onEnter is called here directly. Its position is offset by minus the
        // screen centre, and the stage is recorded as its ground for removePlayground.
        if (cocostudio::Armature* armature = floorArmatureOf(stage)) {
            cocostudio::Bone* bone = armature->getBone(kFloorBone);
            bone->addDisplay(_playground, 0);
            bone->changeDisplayWithIndex(0, true);
            _playground->onEnter();
            Vec2 centre = cccp(0, 0, "cc");
            _playground->setPosition(Vec2(-centre.x, -centre.y));
            _playground->setGround(stage);
        } else {
            _playground->setPosition(Vec2::ZERO);
            addChild(_playground);
        }
    }

    _overlay = Layer::create();
    _overlay->setPosition(Vec2::ZERO);
    addChild(_overlay);
    char seedText[16];
    // A uint32_t has at most 10 decimal digits, which fits the 16-byte buffer.
    std::snprintf(seedText, sizeof seedText, "%u", _seed);
    if (Label* label = Label::createWithTTF(seedText, "fonts/hei.ttf", 14, Size::ZERO, TextHAlignment::LEFT,
                                            TextVAlignment::TOP)) {
        label->setAnchorPoint(Vec2(0, 1));
        label->setColor(Color3B::BLACK);
        label->setPosition(cccp(10, -10, "lt"));
        label->setTextColor(Color4B(255, 255, 255, 255));
        _overlay->addChild(label);
    }

    // The start is delayed half a second; foo's stopAllActions cancels it if the viewer is
    // replaced before then.
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this]() { startBattle(); }), nullptr));
    return true;
}

void SkillViewer::onClose(Ref*) { Director::getInstance()->popScene(); }

void SkillViewer::startBattle()
{
    if (_playground) _playground->start();
    // Each listener is created only once, so another startBattle call adds no second listener. The
    // retain is matched by the release in the destructor.
    if (!_touchListener) {
        _touchListener = EventListenerTouchOneByOne::create();
        // Swallowed touches do not reach nodes under the viewer.
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = CC_CALLBACK_2(SkillViewer::onTouchBegan, this);
        _touchListener->onTouchEnded = CC_CALLBACK_2(SkillViewer::onTouchEnded, this);
        _touchListener->retain();
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    }
    if (!_keyListener) {
        _keyListener = EventListenerKeyboard::create();
        _keyListener->onKeyPressed = CC_CALLBACK_2(SkillViewer::onKeyPressed, this);
        _keyListener->retain();
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyListener, this);
    }
}

bool SkillViewer::onTouchBegan(Touch* touch, Event*)
{
    // Each region is a 100-point square in a corner: top-right replays the same seed, bottom-right
    // starts a new seed, bottom-left toggles pause. Every touch is claimed by returning true, even
    // outside the corners.
    Vec2 p = touch->getLocation();
    Vec2 q = cccp(-100, -100, "rt");
    if (p.x > q.x && p.y > q.y) {
        restart = true;
        _restartCount = 0;
        foo();
    }
    q = cccp(-100, 100, "rb");
    if (p.x > q.x && p.y < q.y) {
        _restartCount = 0;
        foo();
    }
    q = cccp(100, 100, "lb");
    if (p.x < q.x && p.y < q.y) {
        auto* director = Director::getInstance();
        if (director->isPaused()) {
            director->resume();
        } else {
            director->pause();
        }
    }
    return true;
}

void SkillViewer::onTouchEnded(Touch*, Event*) {}

void SkillViewer::update(float) {}

void SkillViewer::onKeyPressed(EventKeyboard::KeyCode key, Event*)
{
    auto* director = Director::getInstance();
    Scheduler* scheduler = director->getScheduler();
    // Key codes are matched as raw numbers: 25 doubles the director's time scale, 26 halves it and
    // 56 toggles pause.
    switch (static_cast<int>(key)) {
    case 25:
        scheduler->setTimeScale(scheduler->getTimeScale() * 2);
        break;
    case 26:
        scheduler->setTimeScale(scheduler->getTimeScale() / 2);
        break;
    case 56:
        if (director->isPaused()) {
            director->resume();
        } else {
            director->pause();
        }
        break;
    default:
        break;
    }
}

void SkillViewer::removePlayground()
{
    // _playground is cleared first so onExit and later calls no longer see the playground.
    if (!_playground) return;
    BattlefieldPlayground* playground = _playground;
    _playground = nullptr;
    // A plain child is simply removed with cleanup.
    if (playground->getParent() == this) {
        playground->removeFromParentAndCleanup(true);
        return;
    }
    // Carried by the floor bone: leave the stage as the bone's display, then drop the display.
    playground->retain();
    playground->onExit();
    playground->cleanup();
    Node* stage = playground->getGround();
    if (cocostudio::Armature* armature = floorArmatureOf(stage)) {
        armature->getBone(kFloorBone)->removeDisplay(0);
    }
    playground->release();
}

void SkillViewer::foo()
{
    // Cancels a still-pending startBattle.
    stopAllActions();
    auto* director = Director::getInstance();
    // Resumes first, so a paused director still runs the fade.
    if (director->isPaused()) director->resume();
    // Touches reset the count to 0 just before calling foo, so the log line shows -1.
    --_restartCount;
    std::printf("foo is called and _restart_count == %d\n", _restartCount);
    std::fflush(stdout);
    _debug_record("foo is called and _restart_count == %d", _restartCount);
    // The old battle goes first, so the new one starts from the same clock and the same seed
    // gives the same battle.
    removePlayground();
    // The new viewer's init reads restart, which decides between the remembered seed and a fresh
    // one.
    director->replaceScene(TransitionFade::create(0.5f, SkillViewer::scene()));
}

void SkillViewer::onExit()
{
    // A playground on the floor bone is not this layer's child, so it gets onExit here, matching
    // the direct onEnter call in init.
    if (_playground && _playground->getParent() != this) _playground->onExit();
    Layer::onExit();
}
