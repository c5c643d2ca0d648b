/*
 * Holds a scene back until its battle layer has loaded its files, then replaces the running scene
 * with it. initWith shows a loading layer and retains the target. onEnter starts the battle
 * layer's preloading and schedules update. Each update either keeps preloading or, once the file
 * list is empty, hands the target to the director and drops its own reference.
 */
#include "battlescene/BattlefieldLoadingScene.h"

#include <lua.hpp>

#include "LuaBasicConversions.h"
#include "battlescene/Battlefield.h"
#include "cccp.h"
#include "utils/LuaBridge.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

namespace {

Battlefield* battleLayerOf(Scene* scene)
{
    // The battle layer is found by tag. A target without one, or with another kind of node under
    // that tag, gives null and is shown without preloading.
    return scene ? dynamic_cast<Battlefield*>(scene->getChildByTag(Battlefield::TAG)) : nullptr;
}

} // namespace

Scene* BattlefieldLoadingScene::sceneWith(Scene* target)
{
    Scene* scene = Scene::create();
    // A failed layer still gives an empty scene, never null.
    if (BattlefieldLoadingScene* layer = createWith(target)) scene->addChild(layer);
    return scene;
}

BattlefieldLoadingScene* BattlefieldLoadingScene::createWith(Scene* target)
{
    auto* layer = new BattlefieldLoadingScene();
    if (!layer->initWith(target)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Node* BattlefieldLoadingScene::scriptLoadingLayer()
{
    lua_State* L = zw_main_lua_state();
    if (!L) return nullptr;
    LuaGuard guard(L);
    lua_script::getGlobal(L, "createLoadingLayer");
    // Without a global function of that name, the default image is used instead.
    if (!lua_isfunction(L, -1)) return nullptr;
    // A failing script only costs its own loading layer; the error text is dropped.
    if (lua_script::pcall(L, 0, 1, 0) != 0) return nullptr;
    return luaval_to_object_unchecked<Node>(L, -1);
}

bool BattlefieldLoadingScene::initWith(Scene* target)
{
    if (!Layer::init()) return false;
    _target = target;
    if (target) {
        if (Node* node = scriptLoadingLayer()) {
            addChild(node);
        } else if (Sprite* image = Sprite::create("a@2x.png")) {
            image->setRotation(-90);
            image->setPosition(cccp(0, 0, "cc"));
            addChild(image, -1);
        }
        // The target stays retained until update shows it or the destructor releases it, so it
        // cannot be freed while it waits.
        target->retain();
    }
    return true;
}

BattlefieldLoadingScene::~BattlefieldLoadingScene()
{
    // Popped before it showed its target: the battle scene (and its battle) goes with it.
    if (_target) _target->release();
}

void BattlefieldLoadingScene::onEnter()
{
    Layer::onEnter();
    if (Battlefield* battle = battleLayerOf(_target)) battle->preloadResource();
    scheduleUpdate();
}

void BattlefieldLoadingScene::update(float)
{
    if (!_target) return;
    Battlefield* battle = battleLayerOf(_target);
    // Each frame that still has files calls preloadResource again and waits. The target is shown
    // only on a frame that finds the list empty.
    if (battle && !battle->getPreloadFiles().empty()) {
        battle->preloadResource();
        return;
    }
    Scene* target = _target;
    // _target is cleared before replaceScene so the destructor, which can run once this scene is
    // replaced, does not release the target a second time. The release then gives back the
    // reference taken in initWith.
    _target = nullptr;
    Director::getInstance()->replaceScene(target);
    target->release();
}
