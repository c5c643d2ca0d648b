/*
 * A layer that hosts one battle scene. It keeps a copy of the setup message and an optional
 * replay, and loads a ground from the scene file the setup names. On each entry it builds a fresh
 * BattlefieldPlayground and BattlefieldUI from the setup. The playground hangs on the ground
 * armature's "floor" bone when there is one and is otherwise added to the layer; changeGround
 * swaps grounds on stage-change battle events and carries it across. onExit records the result as
 * the replay, gives back the Lua handler once reported, and removes the playground and HUD, so a
 * later onEnter hands that replay to the new playground.
 */
#include "battlescene/Battlefield.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CCLuaEngine.h"
#include "cocostudio/CocoStudio.h"

#include "LuaEventDispatch.h"
#include "cccp.h"
#include "battlefield/battlefield.h"
#include "battlefield/codec.h"
#include "battlefield/event.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/BattlefieldPreload.h"

#include "battlescene/BattlefieldUI.h"

using namespace cocos2d;

// The layer's tag in its scene; running() finds the active battle by it.
const int Battlefield::TAG = 1890;

namespace {

const int kDefaultScene = 30097;
// The ground's child with kGroundTag holds the background image and the child tagged
// kFloorHolderTag, whose first child is the floor armature.
const int kGroundTag = 20000;
const int kFloorHolderTag = 200001;
const char* const kFloorBone = "floor";
// The replay of a battle's king-skill operations fits in this many bytes.
const size_t kReplayLimit = 1024;

// The keys of the battle scene, by their engine key codes.
const int kKeyFaster = 25;
const int kKeySlower = 26;
const int kKeyPause = 56;
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_PG_DOWN) == kKeyFaster, "Page Down speeds up");
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_LEFT_ARROW) == kKeySlower, "Left slows down");
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_F10) == kKeyPause, "F10 pauses");

char* copyBytes(const char* data, unsigned long length)
{
    // One extra byte holds a terminator, so even an empty input gives a non-null block; callers
    // release it with free.
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return nullptr;
    if (length > 0 && data) std::memcpy(copy, data, length);
    copy[length] = '\0';
    return copy;
}

// The Lua state the game's scripts run in now, or null.
lua_State* liveScriptState()
{
    auto* engine = dynamic_cast<LuaEngine*>(ScriptEngineManager::getInstance()->getScriptEngine());
    return engine && engine->getLuaStack() ? engine->getLuaStack()->getLuaState() : nullptr;
}

}  // namespace

Scene* Battlefield::sceneWithData(const char* data, unsigned long length)
{
    // The scene is returned even when the layer cannot be made, leaving an empty scene.
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (Battlefield* layer = createWithData(data, length)) {
        scene->addChild(layer);
        layer->setTag(TAG);
    }
    return scene;
}

Battlefield* Battlefield::createWithData(const char* data, unsigned long length)
{
    auto* layer = new (std::nothrow) Battlefield();
    if (layer && layer->initWithData(data, length)) {
        layer->autorelease();
        return layer;
    }
    // A layer that failed init, or a null pointer, is deleted directly instead of being
    // autoreleased.
    delete layer;
    return nullptr;
}

Battlefield* Battlefield::running()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    // Null when nothing runs or when the tagged child is not a Battlefield.
    return scene ? dynamic_cast<Battlefield*>(scene->getChildByTag(TAG)) : nullptr;
}

bool Battlefield::initWithData(const char* data, unsigned long length)
{
    if (!Layer::init()) return false;
    _exitButtonShown = false;
    _testData = false;
    _uiHidden = false;
    _autoSkill = true;
    _autoForbidden = false;
    _playground = nullptr;
    _hud = nullptr;
    _luaState = nullptr;
    _handler = -1;
    // Frees any earlier copy so that a repeated init does not leak. The length stays 0 when there
    // is no data or the copy failed.
    std::free(_setup);
    _setup = copyBytes(data, data ? length : 0);
    _setupLength = _setup && data ? length : 0;
    // Clears any replay left from before.
    setOptData(nullptr, 0);

    // Scene and name start as the default scene and an empty name before
    // battlefield_get_scene_info reads the setup; an empty name means no title banner.
    int scene = kDefaultScene;
    char name[64] = {0};
    battlefield_get_scene_info(reinterpret_cast<const unsigned char*>(_setup),
                               static_cast<int32_t>(_setupLength), &scene, name, sizeof name);

    // changeGround removes any ground it finds, so the field must be cleared before the first
    // call.
    _ground = nullptr;
    changeGround(scene);

    _titleLayer = Layer::create();
    _titleLayer->setPosition(Vec2::ZERO);
    // Z-order 2 puts the title above the ground at -1 and below the HUD at 3.
    addChild(_titleLayer, 2);
    if (name[0] != '\0') {
        if (Sprite* banner = Sprite::create("fuben/gui_common_bg_fuben_03.png")) {
            banner->setPosition(cccp(30.0f, -30.0f, "ct"));
            _titleLayer->addChild(banner, 100);
        }
        Label* title = Label::createWithTTF(name, "fonts/default.ttf", 36, Size::ZERO, TextHAlignment::LEFT,
                                            TextVAlignment::TOP);
        if (title) {
            title->enableOutline(Color4B::BLACK, 3);
            title->setColor(Color3B(254, 214, 134));
            title->setPosition(cccp(0.0f, -30.0f, "ct"));
            _titleLayer->addChild(title, 101);
        }
    }
    return true;
}

Battlefield::~Battlefield()
{
    if (_eventRegistered) event_unregister(BATTLE_EVENT_CHANGE_STAGE, &Battlefield::onBattleEvent, this);
    if (_keyboardListener) {
        // Normally gone with onExit already; the dispatcher is the node's own, never a new
        // director's made while this one is being torn down.
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_keyboardListener);
        _keyboardListener->release();
        _keyboardListener = nullptr;
    }
    // A handler still held belongs to the scripts' registry; give it back only while that state
    // is the one the scripts run in (a restart of the scripts closes the old one).
    if (_luaState && _handler != -1 && _luaState == liveScriptState()) luaL_unref(_luaState, LUA_REGISTRYINDEX, _handler);
    std::free(_setup);
    std::free(_replay);
}

Node* Battlefield::floorHolder() const
{
    if (!_ground) return nullptr;
    Node* holder = _ground->getChildByTag(kGroundTag);
    return holder ? holder->getChildByTag(kFloorHolderTag) : nullptr;
}

Node* Battlefield::floorArmature() const
{
    Node* holder = floorHolder();
    if (!holder || holder->getChildren().empty()) return nullptr;
    // A holder whose first child is not an armature with a "floor" bone counts as no holder.
    auto* armature = dynamic_cast<cocostudio::Armature*>(holder->getChildren().at(0));
    return armature && armature->getBone(kFloorBone) ? armature : nullptr;
}

void Battlefield::attachPlayground()
{
    if (!_playground) return;
    auto* armature = static_cast<cocostudio::Armature*>(floorArmature());
    // On the bone, the playground becomes display 0 and gets onEnter by hand; changeGround and
    // removeAllLayers pair it with an explicit onExit. The offset undoes the screen-centre
    // position of the floor.
    if (armature) {
        cocostudio::Bone* bone = armature->getBone(kFloorBone);
        bone->addDisplay(_playground, 0);
        bone->changeDisplayWithIndex(0, true);
        _playground->onEnter();
        Vec2 centre = cccp(0.0f, 0.0f, "cc");
        _playground->setPosition(Vec2(-centre.x, -centre.y));
        _playground->setGround(_ground);
    } else {
        _playground->setPosition(Vec2::ZERO);
        addChild(_playground);
    }
}

void Battlefield::changeGround(int scene)
{
    BattlefieldPlayground* playground = _playground;
    if (playground) {
        // The extra reference keeps the playground alive while it is off both the layer and the
        // bone. Its update stops until it is attached to the new ground.
        playground->retain();
        playground->unscheduleUpdate();
        // Removing without cleanup keeps its actions. A bone-held playground only gets onExit
        // here, because its display is dropped below.
        if (playground->getParent() == this)
            playground->removeFromParentAndCleanup(false);
        else
            playground->onExit();
    }
    if (_ground) {
        // A playground carried by the old floor bone leaves that bone before the ground goes.
        if (playground && playground->getParent() != this) {
            if (auto* armature = static_cast<cocostudio::Armature*>(floorArmature()))
                armature->getBone(kFloorBone)->removeDisplay(0);
        }
        _ground->removeFromParent();
        _ground = nullptr;
    }

    char path[64];
    std::snprintf(path, sizeof path, "battlefield/story/bg%d.json", scene);
    Node* ground = cocostudio::SceneReader::getInstance()->createNodeWithSceneFile(path);
    // An unknown scene falls back to the default ground file. With neither file, _ground stays
    // null and the playground is added to the layer.
    if (!ground)
        ground = cocostudio::SceneReader::getInstance()->createNodeWithSceneFile("battlefield/story/bg30097.json");
    if (ground) {
        _ground = ground;
        addChild(ground, -1);
        char image[64];
        std::snprintf(image, sizeof image, "%d/%d.jpg", scene, scene);
        Node* holder = ground->getChildByTag(kGroundTag);
        // The background image is optional: it is added only when both the holder and the file
        // exist.
        if (holder && FileUtils::getInstance()->isFileExist(image)) {
            if (Sprite* background = Sprite::create(image)) holder->addChild(background);
        }
        ground->setPosition(cccp(0.0f, 0.0f, "cc") + Vec2(-568.0f, -384.0f));
        // Test battles show the ground larger and lower.
        if (_testData) {
            ground->setScale(1.5f);
            ground->setPositionY(ground->getPositionY() - 100.0f);
        }
    }

    if (playground) {
        attachPlayground();
        playground->scheduleUpdate();
        // Balances the retain taken at the start.
        playground->release();
    }
}

void Battlefield::encodeReplayFromCurrentBattle()
{
    // Only the first result is kept: with a replay already stored, nothing is recorded again, so
    // each re-entry gets the same replay.
    if (!_playground || _replay) return;
    std::vector<unsigned char> result = _playground->encodeResult();
    // A result longer than the replay limit is not kept: the replay then plays the battle anew
    // rather than from a cut message.
    if (result.empty() || result.size() > kReplayLimit) return;
    setOptData(reinterpret_cast<const char*>(result.data()), result.size());
}

void Battlefield::removeAllLayers()
{
    if (_playground) {
        // A playground on the layer, or one whose floor armature is gone, is removed with cleanup.
        // One on the bone gets onExit and leaves the bone, and the retain keeps it alive until
        // removeDisplay is done.
        if (_playground->getParent() == this || !floorArmature()) {
            _playground->removeFromParentAndCleanup(true);
        } else {
            _playground->retain();
            _playground->onExit();
            static_cast<cocostudio::Armature*>(floorArmature())->getBone(kFloorBone)->removeDisplay(0);
            _playground->release();
        }
    }
    removeHUD();
    _playground = nullptr;
    _hud = nullptr;
}

void Battlefield::restartBattle()
{
    encodeReplayFromCurrentBattle();
    removeAllLayers();

    // Every start builds a new playground from the stored setup; without one there is no HUD
    // either.
    _playground = BattlefieldPlayground::createWithData(_setup, _setupLength);
    if (!_playground) return;
    if (_testData) {
        _playground->setTestData(true);
        if (_ground) {
            _ground->setScale(1.5f);
            _ground->setPositionY(_ground->getPositionY() - 100.0f);
        }
    }
    attachPlayground();
    _playground->setHandler(_luaState, _handler);

    createHUD();

    // The battle is decoded after the HUD exists and before attachHUD, which makes one head per
    // role it finds; decoding later would leave the HUD without heads.
    _playground->setReadySent(false);
    battlefield_decode(_playground->getBattle(), reinterpret_cast<const unsigned char*>(_setup),
                       static_cast<int32_t>(_setupLength));
    attachHUD();

    // A stored replay is handed to the playground before it starts.
    if (_replay) _playground->setReplay(_replay, _replayLength);
    BattlefieldPlayground* playground = _playground;
    // The start waits 0.1 s. The action runs on the playground itself, so removing it with cleanup
    // also drops the pending start.
    _playground->runAction(Sequence::create(DelayTime::create(0.1f),
                                            CallFunc::create([playground]() { playground->start(); }), nullptr));
}

void Battlefield::createHUD()
{
    _hud = BattlefieldUI::create();
    if (!_hud) return;
    // A hidden UI and the auto-skill setting carry over to each new HUD.
    if (_uiHidden) _hud->setVisible(false);
    _hud->setAutoSkill(_autoSkill);
    addChild(_hud, 3);
    _hud->setHandler(_luaState, _handler);
}

void Battlefield::attachHUD()
{
    if (!_hud || !_playground) return;
    _playground->setHUD(_hud);
    _hud->setPlaygroundAndBattle(_playground, this);
    if (_autoForbidden) _hud->forceNoAuto();
    if (_exitButtonShown) _hud->showExitButton();
    battlefield* bf = _playground->getBattle();
    // battlefield_next_role starting from null walks every role once, giving each one its
    // soldier's head.
    for (role* r = battlefield_next_role(bf, nullptr); r; r = battlefield_next_role(bf, r))
        _hud->addHead(_playground->getSoldier(r->id), r);
}

void Battlefield::removeHUD()
{
    if (_hud) _hud->removeFromParentAndCleanup(true);
    _hud = nullptr;
}

void Battlefield::setOptData(const char* data, unsigned long length)
{
    // Any previous replay is always dropped. Null or zero-length data leaves none, and a failed
    // copy leaves the length at 0.
    std::free(_replay);
    _replay = nullptr;
    _replayLength = 0;
    if (data && length != 0) {
        _replay = copyBytes(data, length);
        if (_replay) _replayLength = length;
    }
}

void Battlefield::setHandler(lua_State* L, int handler)
{
    _luaState = L;
    _handler = handler;
    // Children made later get the handler in restartBattle and createHUD.
    if (_playground) _playground->setHandler(L, handler);
    if (_hud) _hud->setHandler(L, handler);
}

void Battlefield::preloadResource()
{
    // The loading scene calls this twice: on entering, with nothing collected yet, to collect
    // the armature files of the battle's looks; in its first frame to load them all.
    if (_preloadFiles.empty()) {
        // If nothing is collected, the next call collects again instead of loading.
        collectBattleResources(_setup, _setupLength, _preloadFiles);
    } else {
        loadBattleResources(_preloadFiles);
    }
}

void Battlefield::onBattleEvent(int32_t type, int32_t a, int32_t, void*, void* user)
{
    // user is the layer registered in onEnter, and a carries the new scene number for the ground.
    if (type == BATTLE_EVENT_CHANGE_STAGE && user) static_cast<Battlefield*>(user)->changeGround(a);
}

void Battlefield::onEnter()
{
    Layer::onEnter();
    // Each entry starts a new battle from the setup and hands it any stored replay.
    restartBattle();
    if (!_keyboardListener) {
        _keyboardListener = EventListenerKeyboard::create();
        _keyboardListener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) { onKeyPressed(key, event); };
        // The listener is made and retained once, so it can be added again after onExit has
        // removed it from the dispatcher.
        _keyboardListener->retain();
    }
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
    if (!_eventRegistered) {
        event_register(BATTLE_EVENT_CHANGE_STAGE, &Battlefield::onBattleEvent, this);
        _eventRegistered = true;
    }
    _dispatch_lua_event("BATTLEFIELD_ENTER", 0, nullptr, nullptr);
}

void Battlefield::onExit()
{
    // A battle whose scripts have heard its end lets its handler go; one that has not keeps it,
    // so the replay played on re-entry reports to the same handler.
    bool reported = !_playground || _playground->hasReported();
    if (_luaState && _handler != -1 && reported) {
        luaL_unref(_luaState, LUA_REGISTRYINDEX, _handler);
        setHandler(_luaState, -1);
    }
    if (_eventRegistered) {
        event_unregister(BATTLE_EVENT_CHANGE_STAGE, &Battlefield::onBattleEvent, this);
        _eventRegistered = false;
    }
    if (_keyboardListener) _eventDispatcher->removeEventListener(_keyboardListener);
    // The replay is taken from the battle before its playground goes, so a re-entry replays it.
    encodeReplayFromCurrentBattle();
    Layer::onExit();
    // The layers are removed only after the replay has been taken and Layer::onExit has run.
    removeAllLayers();
    _dispatch_lua_event("BATTLEFIELD_EXIT", 0, nullptr, nullptr);
}

void Battlefield::onKeyPressed(EventKeyboard::KeyCode key, Event*)
{
    Director* director = Director::getInstance();
    Scheduler* scheduler = director->getScheduler();
    switch (static_cast<int>(key)) {
    case kKeyFaster:
        // Each press doubles or halves the current scale: 1 goes to 2 and then 4, or down to 0.5.
        scheduler->setTimeScale(scheduler->getTimeScale() * 2.0f);
        break;
    case kKeySlower:
        scheduler->setTimeScale(scheduler->getTimeScale() / 2.0f);
        break;
    case kKeyPause:
        if (director->isPaused())
            director->resume();
        else
            director->pause();
        break;
    default:
        break;
    }
}
