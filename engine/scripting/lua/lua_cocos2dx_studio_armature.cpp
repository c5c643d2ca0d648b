// ccs.Armature, ccs.Bone, ccs.ArmatureAnimation and ccs.SceneReader for scripts, with the 3.2 names;
// new() gives the bare object that a 3.2 script then inits (used before, it logs and does nothing).
#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "lua_cocos2dx_studio.h"
#include "cocostudio/CocoStudio.h"

using namespace cocos2d;
using namespace cocostudio;
using lua_binding::Method;

// Ties each C++ type to its Lua type name. The binding templates use it to check self and to push
// results of that type.
LUA_BIND_TYPE_NAME(Armature, "ccs.Armature");
LUA_BIND_TYPE_NAME(Bone, "ccs.Bone");
LUA_BIND_TYPE_NAME(ArmatureAnimation, "ccs.ArmatureAnimation");

namespace {

using HandlerType = ScriptHandlerMgr::HandlerType;

// ---- adapters for default arguments

Armature* armatureCreate0() { return Armature::create(); }
// These small adapters each fix one overload or argument count of a C++ method. LUA_OVERLOADS can
// then tell them apart by how many arguments the script passes, and C++ default arguments fill the
// rest.
Armature* armatureCreate1(const std::string& name) { return Armature::create(name); }
Armature* armatureCreate2(const std::string& name, Bone* parent) { return Armature::create(name, parent); }
// init(name) and init(name, parentBone) become separate entries, so a 3.2 script's bare object
// from new() can be set up either way.
bool armatureInit(Armature* self, const std::string& name) { return self->init(name); }
bool armatureInitBare(Armature* self) { return self->init(); }
bool armatureInitInBone(Armature* self, const std::string& name, Bone* parentBone)
{
    return self->init(name, parentBone);
}
Rect armatureBoundingBox(Armature* self) { return self->getBoundingBox(); }
// The two-integer form of setBlendFunc. Source and destination arrive as separate numbers and are
// packed into one BlendFunc.
void armatureSetBlend(Armature* self, lua_binding::Bits<GLenum> src, lua_binding::Bits<GLenum> dst)
{
    self->setBlendFunc(BlendFunc{src.value, dst.value});
}
void armatureSetBlendFunc(Armature* self, const BlendFunc& blend) { self->setBlendFunc(blend); }
BlendFunc armatureGetBlendFunc(Armature* self) { return self->getBlendFunc(); }
void armatureAddBone(Armature* self, Bone* bone, const std::string& parent) { self->addBone(bone, parent); }
void armatureRemoveBone(Armature* self, Bone* bone, bool recursion) { self->removeBone(bone, recursion); }
void armatureChangeBoneParent(Armature* self, Bone* bone, const std::string& parent)
{
    self->changeBoneParent(bone, parent);
}

Bone* boneCreate0() { return Bone::create(); }
Bone* boneCreate1(const std::string& name) { return Bone::create(name); }
void boneAddDisplay(Bone* self, Node* display, int index) { self->addDisplay(display, index); }
void boneChangeIndex(Bone* self, int index, bool force) { self->changeDisplayWithIndex(index, force); }
void boneChangeName(Bone* self, const std::string& name, bool force) { self->changeDisplayWithName(name, force); }
int boneDisplayType(Bone* self) { return int(self->getDisplayRenderNodeType()); }
// The bone's place in the armature's space (its world info).
Vec2 boneWorldPosition(Bone* self)
{
    const BaseData* info = self->getWorldInfo();
    return info ? Vec2(info->x, info->y) : Vec2::ZERO;  // a bare bone has no pose yet
}

// Omitted durationTo and loop take the C++ defaults of play. The same holds for playWithIndex
// below.
void animPlay1(ArmatureAnimation* self, const std::string& name) { self->play(name); }
void animPlay2(ArmatureAnimation* self, const std::string& name, int durationTo) { self->play(name, durationTo); }
void animPlay3(ArmatureAnimation* self, const std::string& name, int durationTo, int loop)
{
    self->play(name, durationTo, loop);
}
void animPlayIndex1(ArmatureAnimation* self, int index) { self->playWithIndex(index); }
void animPlayIndex2(ArmatureAnimation* self, int index, int durationTo) { self->playWithIndex(index, durationTo); }
void animPlayIndex3(ArmatureAnimation* self, int index, int durationTo, int loop)
{
    self->playWithIndex(index, durationTo, loop);
}
// Converts the movement count to int for Lua.
int animMovementCount(ArmatureAnimation* self) { return int(self->getMovementCount()); }

// playWithNames({names...}[, durationTo[, loop]])
int lua_ArmatureAnimation_playWithNames(lua_State* L)
{
    ArmatureAnimation* self = lua_binding::selfOf<ArmatureAnimation>(L);
    // Counts arguments after self, which sits at index 1.
    int argc = lua_gettop(L) - 1;
    std::vector<std::string> names;
    // These defaults apply when the script omits the optional arguments: durationTo -1 and loop
    // true.
    int durationTo = -1;
    bool loop = true;
    // The raise helpers raise a Lua error and do not return. That is why nothing after them needs
    // an else branch.
    if (argc < 1 || argc > 3) lua_binding::raiseArgCount(L, argc, "1, 2 or 3");
    // Error positions count from the first script argument, so stack index 2 is reported as
    // argument 1.
    if (!luaval_to_std_vector_string(L, 2, &names)) lua_binding::raiseArgError(L, 1, "table of names");
    if (argc >= 2 && !luaval_to_int32(L, 3, &durationTo)) lua_binding::raiseArgError(L, 2, "number");
    if (argc >= 3 && !luaval_to_boolean(L, 4, &loop)) lua_binding::raiseArgError(L, 3, "boolean");
    self->playWithNames(names, durationTo, loop);
    return 0;
}

// setMovementEventCallFunc(function(armature, movementType, movementID) ... end)
int lua_ArmatureAnimation_setMovementEventCallFunc(lua_State* L)
{
    ArmatureAnimation* self = lua_binding::selfOf<ArmatureAnimation>(L);
    if (lua_gettop(L) - 1 != 1) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "1");
    // Stores the function at index 2 (argument 1) as the ARMATURE_EVENT handler keyed by self. The
    // check inside the lambda relies on this registration.
    int handler = lua_binding::functionArg(L, 2, 1, self, HandlerType::ARMATURE_EVENT);
    // self and the handler id are captured by value. A later call replaces both the C++ callback
    // and the registered handler.
    self->setMovementEventCallFunc([self, handler](Armature* armature, MovementEventType type, const std::string& id) {
        // Only while the function is still the animation's (a new Lua state drops it).
        if (ScriptHandlerMgr::getInstance()->getObjectHandler(self, HandlerType::ARMATURE_EVENT) != handler) return;
        // The filler pushes the arguments onto the state it is given and returns how many it
        // pushed. Here that is three: the armature, the event type as an integer matching
        // ccs.MovementEventType, and the movement id.
        lua_binding::callHandler(handler, [&](lua_State* state) {
            object_to_luaval<Armature>(state, "ccs.Armature", armature);
            lua_pushinteger(state, int(type));
            lua_pushlstring(state, id.data(), id.size());
            return 3;
        });
    });
    return 0;
}

// setFrameEventCallFunc(function(bone, eventName, originFrameIndex, currentFrameIndex) ... end)
int lua_ArmatureAnimation_setFrameEventCallFunc(lua_State* L)
{
    ArmatureAnimation* self = lua_binding::selfOf<ArmatureAnimation>(L);
    if (lua_gettop(L) - 1 != 1) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "1");
    // Frame events use their own handler type. Both callbacks are keyed by the same animation, so
    // sharing a type would let one registration overwrite the other.
    int handler = lua_binding::functionArg(L, 2, 1, self, HandlerType::STUDIO_EVENT_LISTENER);
    self->setFrameEventCallFunc([self, handler](Bone* bone, const std::string& name, int origin, int current) {
        // Skips the call once the registered STUDIO_EVENT_LISTENER handler is gone or is a
        // different one.
        if (ScriptHandlerMgr::getInstance()->getObjectHandler(self, HandlerType::STUDIO_EVENT_LISTENER) != handler) return;
        lua_binding::callHandler(handler, [&](lua_State* state) {
            object_to_luaval<Bone>(state, "ccs.Bone", bone);
            lua_pushlstring(state, name.data(), name.size());
            lua_pushinteger(state, origin);
            lua_pushinteger(state, current);
            return 4;
        });
    });
    return 0;
}

// getBoneDic(): a table of bones by name.
int lua_Armature_getBoneDic(lua_State* L)
{
    Armature* self = lua_binding::selfOf<Armature>(L);
    // A fresh table is built on each call, so changes to it from Lua do not touch the armature's
    // bones.
    lua_newtable(L);
    for (const auto& entry : self->getBoneDic()) {
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        object_to_luaval<Bone>(L, "ccs.Bone", entry.second);
        // The key and bone sit at -2 and -1, so the new table is at -3. rawset bypasses any
        // metatable.
        lua_rawset(L, -3);
    }
    return 1;
}

Node* sceneCreate1(SceneReader* self, const std::string& file) { return self->createNodeWithSceneFile(file); }
Node* sceneCreate2(SceneReader* self, const std::string& file, int attach)
{
    // Any attach value other than 1 maps to 0. For example, 1 gives type 1, while 2 or -1 gives
    // type 0.
    return self->createNodeWithSceneFile(file, SceneReader::AttachComponentType(attach == 1 ? 1 : 0));
}

int lua_SceneReader_getInstance(lua_State* L)
{
    // The pushed type name matches the one registered by tolua_usertype during registration.
    tolua_pushusertype(L, SceneReader::getInstance(), "ccs.SceneReader");
    return 1;
}

int lua_SceneReader_createNodeWithSceneFile(lua_State* L)
{
    // SceneReader has no typed self helper here, so self is read by hand. The result is null when
    // index 1 is not a userdata, which the next check catches.
    SceneReader* self = static_cast<SceneReader*>(tolua_tousertype(L, 1, nullptr));
    std::string file;
    int attach = 0;
    int argc = lua_gettop(L) - 1;
    if (!self) return luaL_error(L, "invalid 'self' in function 'ccs.SceneReader:createNodeWithSceneFile'");
    if (argc < 1 || argc > 2) lua_binding::raiseArgCount(L, argc, "1 or 2");
    if (!luaval_to_std_string(L, 2, &file)) lua_binding::raiseArgError(L, 1, "string");
    // Without a second argument, attach is unused; sceneCreate1 takes the C++ default attach type.
    if (argc == 2 && !luaval_to_int32(L, 3, &attach)) lua_binding::raiseArgError(L, 2, "number");
    Node* node = argc == 2 ? sceneCreate2(self, file, attach) : sceneCreate1(self, file);
    object_to_luaval<Node>(L, "cc.Node", node);
    return 1;
}

int lua_SceneReader_getNodeByTag(lua_State* L)
{
    SceneReader* self = static_cast<SceneReader*>(tolua_tousertype(L, 1, nullptr));
    int tag = 0;
    if (!self) return luaL_error(L, "invalid 'self' in function 'ccs.SceneReader:getNodeByTag'");
    // Exactly two stack slots are required: self plus one tag.
    if (lua_gettop(L) != 2) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "1");
    if (!luaval_to_int32(L, 2, &tag)) lua_binding::raiseArgError(L, 1, "number");
    object_to_luaval<Node>(L, "cc.Node", self->getNodeByTag(tag));
    return 1;
}

int lua_SceneReader_version(lua_State* L)
{
    lua_pushstring(L, SceneReader::sceneReaderVersion());
    return 1;
}

// Sets t[name] = value on the table at the top of the stack. The table must already be on top
// before the call, and the stack ends as it began.
void setIntField(lua_State* L, const char* name, int value)
{
    lua_pushstring(L, name);
    lua_pushinteger(L, value);
    lua_rawset(L, -3);
}

} // namespace

void register_cocos2dx_studio_armature(lua_State* L)
{
    // Armature derives from cc.Node in Lua. Each overload list is matched by the script's argument
    // count.
    lua_binding::defineClass<Armature>(
        L, "Armature", "ccs.Armature", "cc.Node",
        {
            {"create", LUA_OVERLOADS(LUA_F(&armatureCreate0), LUA_F(&armatureCreate1), LUA_F(&armatureCreate2))},
            {"new", LUA_FN(&lua_binding::newAutoreleased<Armature>)},
            {"init", LUA_OVERLOADS(LUA_W(&armatureInitBare), LUA_W(&armatureInit), LUA_W(&armatureInitInBone))},
            {"getAnimation", LUA_FN(&Armature::getAnimation)},
            {"getBone", LUA_FN(&Armature::getBone)},
            {"getBoneDic", lua_Armature_getBoneDic},
            {"addBone", LUA_OVERLOADS(LUA_W(&armatureAddBone))},
            {"removeBone", LUA_OVERLOADS(LUA_W(&armatureRemoveBone))},
            {"changeBoneParent", LUA_OVERLOADS(LUA_W(&armatureChangeBoneParent))},
            {"getBoneAtPoint", LUA_FN(&Armature::getBoneAtPoint)},
            {"getBoundingBox", LUA_OVERLOADS(LUA_W(&armatureBoundingBox))},
            {"setBlendFunc", LUA_OVERLOADS(LUA_W(&armatureSetBlend), LUA_W(&armatureSetBlendFunc))},
            {"getBlendFunc", LUA_OVERLOADS(LUA_W(&armatureGetBlendFunc))},
            {"getParentBone", LUA_FN(&Armature::getParentBone)},
            {"setParentBone", LUA_FN(&Armature::setParentBone)},
            {"getVersion", LUA_FN(&Armature::getVersion)},
        });
    // Bone keeps both the With and By spellings of changeDisplay. Each pair maps to the same
    // adapter, so the two behave identically.
    lua_binding::defineClass<Bone>(L, "Bone", "ccs.Bone", "cc.Node", {
        {"create", LUA_OVERLOADS(LUA_F(&boneCreate0), LUA_F(&boneCreate1))},
        {"new", LUA_FN(&lua_binding::newAutoreleased<Bone>)},
        {"addDisplay", LUA_OVERLOADS(LUA_W(&boneAddDisplay))},
        {"removeDisplay", LUA_FN(&Bone::removeDisplay)},
        {"changeDisplayWithIndex", LUA_OVERLOADS(LUA_W(&boneChangeIndex))},
        {"changeDisplayByIndex", LUA_OVERLOADS(LUA_W(&boneChangeIndex))},
        {"changeDisplayWithName", LUA_OVERLOADS(LUA_W(&boneChangeName))},
        {"changeDisplayByName", LUA_OVERLOADS(LUA_W(&boneChangeName))},
        {"getDisplayRenderNode", LUA_FN(&Bone::getDisplayRenderNode)},
        {"getDisplayRenderNodeType", LUA_OVERLOADS(LUA_W(&boneDisplayType))},
        {"getArmature", LUA_FN(&Bone::getArmature)},
        {"getParentBone", LUA_FN(&Bone::getParentBone)},
        {"getChildArmature", LUA_FN(&Bone::getChildArmature)},
        {"setChildArmature", LUA_FN(&Bone::setChildArmature)},
        {"setIgnoreMovementBoneData", LUA_FN(&Bone::setIgnoreMovementBoneData)},
        {"isIgnoreMovementBoneData", LUA_FN(&Bone::isIgnoreMovementBoneData)},
        {"getWorldPosition", LUA_OVERLOADS(LUA_W(&boneWorldPosition))},
    });
    // ArmatureAnimation derives from cc.Ref. playByIndex is an alias holding the same three
    // adapters as playWithIndex.
    lua_binding::defineClass<ArmatureAnimation>(
        L, "ArmatureAnimation", "ccs.ArmatureAnimation", "cc.Ref",
        {
            {"new", LUA_FN(&lua_binding::newAutoreleased<ArmatureAnimation>)},
            {"play", LUA_OVERLOADS(LUA_W(&animPlay1), LUA_W(&animPlay2), LUA_W(&animPlay3))},
            {"playWithIndex", LUA_OVERLOADS(LUA_W(&animPlayIndex1), LUA_W(&animPlayIndex2), LUA_W(&animPlayIndex3))},
            {"playByIndex", LUA_OVERLOADS(LUA_W(&animPlayIndex1), LUA_W(&animPlayIndex2), LUA_W(&animPlayIndex3))},
            {"playWithNames", lua_ArmatureAnimation_playWithNames},
            {"pause", LUA_FN(&ArmatureAnimation::pause)},
            {"resume", LUA_FN(&ArmatureAnimation::resume)},
            {"stop", LUA_FN(&ArmatureAnimation::stop)},
            {"gotoAndPlay", LUA_FN(&ArmatureAnimation::gotoAndPlay)},
            {"gotoAndPause", LUA_FN(&ArmatureAnimation::gotoAndPause)},
            {"getCurrentMovementID", LUA_FN(&ArmatureAnimation::getCurrentMovementID)},
            {"getMovementCount", LUA_OVERLOADS(LUA_W(&animMovementCount))},
            {"isPlaying", LUA_FN(&ArmatureAnimation::isPlaying)},
            {"isComplete", LUA_FN(&ArmatureAnimation::isComplete)},
            {"isPause", LUA_FN(&ArmatureAnimation::isPause)},
            {"setSpeedScale", LUA_FN(&ArmatureAnimation::setSpeedScale)},
            {"getSpeedScale", LUA_FN(&ArmatureAnimation::getSpeedScale)},
            {"setAnimationScale", LUA_FN(&ArmatureAnimation::setAnimationScale)},
            {"getAnimationScale", LUA_FN(&ArmatureAnimation::getAnimationScale)},
            {"getCurrentFrameIndex", LUA_FN(&ArmatureAnimation::getCurrentFrameIndex)},
            {"setMovementEventCallFunc", lua_ArmatureAnimation_setMovementEventCallFunc},
            {"setFrameEventCallFunc", lua_ArmatureAnimation_setFrameEventCallFunc},
        });

    tolua_usertype(L, "ccs.SceneReader");
    // Registered by hand with no base class and no collector, so Lua garbage collection never
    // frees the singleton.
    tolua_cclass(L, "SceneReader", "ccs.SceneReader", "", nullptr);
    tolua_beginmodule(L, "SceneReader");
    lua_binding::addFunction(L, "getInstance", lua_SceneReader_getInstance);
    lua_binding::addFunction(L, "createNodeWithSceneFile", lua_SceneReader_createNodeWithSceneFile);
    lua_binding::addFunction(L, "getNodeByTag", lua_SceneReader_getNodeByTag);
    lua_binding::addFunction(L, "sceneReaderVersion", lua_SceneReader_version);
    tolua_endmodule(L);
    // Lets type lookups by the C++ class name resolve to the Lua type ccs.SceneReader.
    g_typeCast["SceneReader"] = "ccs.SceneReader";

    // ccs.MovementEventType and ccs.DisplayType, as 3.2's scripts name them.
    lua_pushstring(L, "MovementEventType");
    // The key string sits under the new table. After setIntField fills the table, rawset at -3
    // stores it into the module that is still open, ccs.
    lua_newtable(L);
    setIntField(L, "start", START);
    setIntField(L, "complete", COMPLETE);
    setIntField(L, "loopComplete", LOOP_COMPLETE);
    lua_rawset(L, -3);
    lua_pushstring(L, "DisplayType");
    lua_newtable(L);
    setIntField(L, "sprite", CS_DISPLAY_SPRITE);
    setIntField(L, "armature", CS_DISPLAY_ARMATURE);
    setIntField(L, "particle", CS_DISPLAY_PARTICLE);
    lua_rawset(L, -3);
}
