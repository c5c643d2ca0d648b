/*
 * Turns effect names into nodes from files on disk or from the sprite frame cache. loadEffect
 * first asks isEffectShow, then tries an armature and falls back to a frame animation. Bullets and
 * particles have their own loaders. Images loaded one frame at a time go into the sprite frame
 * cache under their paths, so later loads of the same effect take the cache route. The effect
 * setting comes from UserDefault and, when it is off, from a Lua global read through the running
 * Lua engine.
 */
#include "EffectLoader.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCAnimate.h"
#include "2d/CCAnimation.h"
#include "2d/CCParticleSystem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "base/CCScriptSupport.h"
#include "base/CCUserDefault.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "cocostudio/CCArmatureDataManager.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTextureCache.h"
#include "scripting/lua/CCLuaEngine.h"
#include "utils/LuaBridge.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;
using cocostudio::Armature;
using cocostudio::ArmatureDataManager;

namespace {

// Frames are numbered 0 to 10 inclusive, so there are at most eleven.
const int kLastFrame = 10;
const float kFrameDelay = 0.05f;

std::string armatureFile(const std::string& name)
{
    return "battlefield/effect/" + name + "/" + name + ".ExportJson";
}

std::string frameFile(const std::string& name, int index)
{
    char number[8];
    // Example: index 7 gives "007". The buffer of 8 holds every index of the loop plus the NUL.
    std::snprintf(number, sizeof number, "%03d", index);
    return "battlefield/effect/" + name + "/" + number + ".png";
}

// The registered armature of the effect, or null when its file is missing or holds no armature
// of that name.
Armature* createArmature(const std::string& name)
{
    const std::string file = armatureFile(name);
    if (!FileUtils::getInstance()->isFileExist(file)) return nullptr;
    // The file is registered before every create, so the armature name is known to the manager.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    return Armature::create(name);
}

// The main script state, when the running script engine is the Lua one; never makes a state.
lua_State* mainScriptState()
{
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine || engine->getScriptType() != kScriptTypeLua) return nullptr;
    LuaStack* stack = static_cast<LuaEngine*>(engine)->getLuaStack();
    return stack ? stack->getLuaState() : nullptr;
}

} // namespace

std::string boundedName(const char* field, size_t size)
{
    if (!field) return std::string();
    // Reading stops at a NUL or after `size` bytes. Example: a 4-byte field holding "abcd" with no
    // NUL gives "abcd".
    return std::string(field, strnlen(field, size));
}

bool isEffectShow(const char* name)
{
    // While the key is unset, the setting counts as on.
    if (UserDefault::getInstance()->getBoolForKey("FightEffectSwitch", true)) return true;
    lua_State* L = mainScriptState();
    if (!L) return false;
    LuaGuard guard(L);
    lua_script::getGlobal(L, "battlefield_effect_filter");
    // With the setting off and no filter defined, every effect is hidden.
    if (lua_isnil(L, -1)) return false;
    lua_pushstring(L, name ? name : "");
    bool show = true;  // a filter that fails must not take effects away
    // One argument in, one result out. A non-zero pcall status is a script error and keeps show
    // true.
    if (lua_script::pcall(L, 1, 1, 0) == 0) show = lua_toboolean(L, -1) != 0;
    return show;
}

Node* loadEffect(const char* name, int direction)
{
    if (!isEffectShow(name)) return nullptr;
    if (Node* armature = loadEffectArmature(name, direction)) return armature;
    return loadEffectAnimateSprite(name);
}

Armature* loadEffectArmature(const char* name, int direction)
{
    if (!name || !*name) return nullptr;
    Armature* armature = createArmature(name);
    if (!armature) return nullptr;
    const size_t length = std::strlen(name);
    // The name-ending checks apply only to names longer than three characters. Example: for
    // "fx_01", the last '1' gives additive drawing, and the '0' before it mirrors the armature
    // when direction is not 0.
    const bool named = length > 3;
    if (named && name[length - 1] == '1') armature->setBlendFunc(BlendFunc::ADDITIVE);
    armature->getAnimation()->play("Animation1");
    if (named && name[length - 2] == '0' && direction != 0) armature->setScaleX(-1);
    return armature;
}

Sprite* loadEffectAnimateSprite(const char* name)
{
    if (!name || !*name) return nullptr;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    FileUtils* files = FileUtils::getInstance();
    Vector<SpriteFrame*> frames;
    bool fromCache = false;
    // Example: frames 000 to 004 in the cache stop the loop at 005, giving five frames. On disk,
    // with 000 missing and 001 to 003 present, 000 is skipped and the loop stops at 004, giving
    // three frames.
    for (int i = 0; i <= kLastFrame; ++i) {
        const std::string frameName = frameFile(name, i);
        if (SpriteFrame* frame = cache->getSpriteFrameByName(frameName)) {
            frames.pushBack(frame);
            fromCache = true;
            continue;
        }
        // A sheet supplied the first frames: its sequence ends where it stops.
        if (i >= 1 && fromCache) break;
        if (!files->isFileExist(frameName)) {
            if (i >= 1) break;  // frame 000 may be missing: the frames then start at 001
            continue;
        }
        Texture2D* texture = TextureCache::getInstance()->addImage(frameName);
        if (!texture) {
            if (i >= 1) break;
            continue;
        }
        const Size size = texture->getContentSize();
        Rect whole(0, 0, size.width, size.height);
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, whole);
        // Caching under the file path lets the next load of this effect find the frame in the
        // cache.
        cache->addSpriteFrame(frame, frameName);
        frames.pushBack(frame);
    }
    if (frames.empty()) return nullptr;

    Sprite* sprite = Sprite::createWithSpriteFrame(frames.at(0));
    // Frame animations are drawn one and a half times their size and additively, however they were
    // found.
    sprite->setScale(1.5f);
    sprite->setBlendFunc(BlendFunc::ADDITIVE);
    // The animation starts when the sprite first enters the stage: an action given to a node
    // that never enters (an effect loaded only to warm the caches) would hold the node in the
    // action manager, and the node the manager, for good.
    auto started = std::make_shared<bool>(false);
    sprite->setOnEnterCallback([sprite, frames, started]() {
        // The flag stops a sprite that leaves and re-enters the stage from starting a second
        // animation.
        if (*started) return;
        *started = true;
        Animation* animation = Animation::createWithSpriteFrames(frames, kFrameDelay, 1);
        // The frames play once and the sprite then removes itself, so frame effects need no
        // lifetime of their own.
        sprite->runAction(Sequence::create(Animate::create(animation), RemoveSelf::create(), nullptr));
    });
    return sprite;
}

Node* loadBullet(const char* name, bool always)
{
    if (!name || !*name) return nullptr;
    // Only bullets asked for with `always` skip the player's effect setting.
    if (!always && !isEffectShow(name)) return nullptr;
    if (Armature* armature = createArmature(name)) {
        armature->getAnimation()->play("Animation1");
        return armature;
    }
    const std::string image = std::string("battlefield/effect/") + name + ".png";
    if (!FileUtils::getInstance()->isFileExist(image)) return nullptr;
    Sprite* sprite = Sprite::create(image);
    if (!sprite) return nullptr;
    // The image's anchor is at 80% of its width. The holder's position and rotation therefore
    // centre near the image's right end.
    sprite->setAnchorPoint(Vec2(0.8f, 0.5f));
    Node* holder = Node::create();
    holder->addChild(sprite);
    return holder;
}

ParticleSystemQuad* loadParticle(const char* name)
{
    if (!name || !*name) return nullptr;
    const std::string file = std::string("battlefield/particle/") + name + ".plist";
    if (!FileUtils::getInstance()->isFileExist(file)) return nullptr;
    // A missing file gives null here, before the particle system tries to load it.
    return ParticleSystemQuad::create(file);
}
