// The armature classes a script needs to build an armature from data it made itself, under their
// 3.2 names: the data records (ccs.BaseData, ccs.BoneData, ccs.MovementData, ccs.FrameData, ...)
// with their fields readable and writable by name (frame.x = 10), ccs.Skin, ccs.BatchNode,
// ccs.DisplayManager and ccs.Tween (bare from new(), for the script to init), and the armature,
// bone, animation and data manager methods beyond the first binding.
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "lua_cocos2dx_studio.h"
#include "cocostudio/CCBatchNode.h"
#include "cocostudio/CocoStudio.h"

using namespace cocos2d;
using namespace cocostudio;

// Each data record, display class and helper type gets its Lua type name. The field accessors use
// it in error messages, and the templates use it for self checks and results.
LUA_BIND_TYPE_NAME(cocostudio::BaseData, "ccs.BaseData");
LUA_BIND_TYPE_NAME(cocostudio::DisplayData, "ccs.DisplayData");
LUA_BIND_TYPE_NAME(cocostudio::SpriteDisplayData, "ccs.SpriteDisplayData");
LUA_BIND_TYPE_NAME(cocostudio::ArmatureDisplayData, "ccs.ArmatureDisplayData");
LUA_BIND_TYPE_NAME(cocostudio::ParticleDisplayData, "ccs.ParticleDisplayData");
LUA_BIND_TYPE_NAME(cocostudio::BoneData, "ccs.BoneData");
LUA_BIND_TYPE_NAME(cocostudio::ArmatureData, "ccs.ArmatureData");
LUA_BIND_TYPE_NAME(cocostudio::FrameData, "ccs.FrameData");
LUA_BIND_TYPE_NAME(cocostudio::MovementBoneData, "ccs.MovementBoneData");
LUA_BIND_TYPE_NAME(cocostudio::MovementData, "ccs.MovementData");
LUA_BIND_TYPE_NAME(cocostudio::AnimationData, "ccs.AnimationData");
LUA_BIND_TYPE_NAME(cocostudio::ContourData, "ccs.ContourData");
LUA_BIND_TYPE_NAME(cocostudio::TextureData, "ccs.TextureData");
LUA_BIND_TYPE_NAME(cocostudio::Skin, "ccs.Skin");
LUA_BIND_TYPE_NAME(cocostudio::BatchNode, "ccs.BatchNode");
LUA_BIND_TYPE_NAME(cocostudio::DisplayManager, "ccs.DisplayManager");
LUA_BIND_TYPE_NAME(cocostudio::Tween, "ccs.Tween");
LUA_BIND_TYPE_NAME(cocostudio::DecorativeDisplay, "ccs.DecorativeDisplay");

namespace {

// ---- fields: obj.name reads and obj.name = value writes a member of the record

template <class T, class F, F T::*Member>
int fieldGet(lua_State* L)
{
    // The member pointer is a template argument, so each field gets its own plain C function that
    // needs no upvalue to find its member.
    T* self = lua_binding::selfOf<T>(L);
    return lua_binding::pushResult(L, self->*Member);
}

template <class T, class F, F T::*Member>
int fieldSet(lua_State* L)
{
    T* self = lua_binding::selfOf<T>(L);
    // The value is value-initialised. A failed read therefore never leaves it uninitialised, even
    // though the error below does not return.
    typename lua_binding::ArgOf<F>::Store value{};
    if (!lua_binding::ArgOf<F>::read(L, 2, &value)) {
        // Reports the field name taken from the function's first upvalue together with the kind of
        // value received. For example, frame.x = "a" names FrameData.x and a string.
        luaL_error(L, "%s.%s: expected %s, got %s", LuaTypeName<T>::value, lua_tostring(L, lua_upvalueindex(1)),
                   lua_binding::ArgOf<F>::expected(), lua_binding::luaKindOf(L, 2));
    }
    // pass turns the stored form back into the member's own type before it is assigned.
    self->*Member = lua_binding::ArgOf<F>::pass(value);
    return 0;
}

// One script-visible member: its Lua name, its reader and its writer.
struct Field {
    const char* name;
    lua_CFunction get;
    lua_CFunction set;
};

// The Lua field name is the C++ member name spelled the same way. decltype supplies the member's
// type to both accessors.
#define LUA_FIELD(CLASS, NAME)                                                                                         \
    Field                                                                                                              \
    {                                                                                                                  \
        #NAME, &fieldGet<CLASS, decltype(CLASS::NAME), &CLASS::NAME>, &fieldSet<CLASS, decltype(CLASS::NAME), &CLASS::NAME> \
    }

// Reopens the class module that defineClass created, so it must run after that class's
// defineClass. Each field becomes a tolua variable with a getter and a setter.
void addFields(lua_State* L, const char* className, std::initializer_list<Field> fields)
{
    tolua_beginmodule(L, className);
    for (const Field& f : fields) tolua_variable(L, f.name, f.get, f.set);
    tolua_endmodule(L);
}

template <class T>
T* makeRecord()
{
    // Both new and create on the records map here. Unlike the node-like classes, new() on a record
    // returns the same object that create() would.
    return T::create();
}

// ---- data records

std::string displayToTexture(const std::string& name) { return DisplayData::changeDisplayToTexture(name); }
// These wrappers give LUA_OVERLOADS a free function with self as its first parameter.
void displayCopy(DisplayData* self, DisplayData* other) { self->copy(other); }
void baseCopy(BaseData* self, BaseData* other) { self->copy(other); }
void baseSubtract(BaseData* self, BaseData* from, BaseData* to, bool limit) { self->subtract(from, to, limit); }
// A point is copied: the contour keeps its own list.
void contourAddVertex(ContourData* self, const Vec2& vertex)
{
    Vec2 copy = vertex;
    self->addVertex(copy);
}
// Counts exposed as integers, since the lists themselves are not bound.
int contourVertexCount(ContourData* self) { return int(self->vertexList.size()); }
double animationMovementCount(AnimationData* self) { return double(self->getMovementCount()); }
int frameDataCount(MovementBoneData* self) { return int(self->frameList.size()); }
int displayDataCount(BoneData* self) { return int(self->displayDataList.size()); }
int contourDataCount(TextureData* self) { return int(self->contourDataList.size()); }

// Names of what a record holds by name, in their order.
int lua_ArmatureData_getBoneNames(lua_State* L)
{
    ArmatureData* self = lua_binding::selfOf<ArmatureData>(L);
    // The array part is preallocated to the name count and filled from index 1. For example, names
    // {"root", "arm"} give {[1]="root", [2]="arm"}.
    lua_createtable(L, int(self->boneNames.size()), 0);
    for (size_t i = 0; i < self->boneNames.size(); ++i) {
        lua_pushlstring(L, self->boneNames[i].data(), self->boneNames[i].size());
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}

int lua_AnimationData_getMovementNames(lua_State* L)
{
    AnimationData* self = lua_binding::selfOf<AnimationData>(L);
    // Same layout as getBoneNames, in the record's own order.
    lua_createtable(L, int(self->movementNames.size()), 0);
    for (size_t i = 0; i < self->movementNames.size(); ++i) {
        lua_pushlstring(L, self->movementNames[i].data(), self->movementNames[i].size());
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}

// ---- skins, batch nodes, display managers and tweens

Skin* skinCreate0() { return Skin::create(); }
Skin* skinCreate1(const std::string& file) { return Skin::create(file); }
// createWithSpriteFrameName has its own Lua name, so it needs no overload against the file form.
Skin* skinCreateFrame(const std::string& name) { return Skin::createWithSpriteFrameName(name); }

DisplayManager* displayManagerCreate(Bone* bone) { return DisplayManager::create(bone); }
void dmAddData(DisplayManager* self, DisplayData* data, int index) { self->addDisplay(data, index); }
void dmAddNode(DisplayManager* self, Node* node, int index) { self->addDisplay(node, index); }
// The point form takes one Vec2 and the other takes two numbers, so the argument count picks
// between them.
bool dmContainsPoint(DisplayManager* self, const Vec2& p) { return self->containPoint(p); }
bool dmContainsXY(DisplayManager* self, float x, float y) { return self->containPoint(x, y); }
int dmDisplayType(DisplayManager* self) { return int(self->getDisplayRenderNodeType()); }

int lua_DisplayManager_getDecorativeDisplayList(lua_State* L)
{
    DisplayManager* self = lua_binding::selfOf<DisplayManager>(L);
    // The table holds references to the manager's current displays and is not updated when the
    // list changes later.
    const auto& list = self->getDecorativeDisplayList();
    lua_createtable(L, int(list.size()), 0);
    int i = 1;
    for (DecorativeDisplay* display : list) {
        object_to_luaval<DecorativeDisplay>(L, "ccs.DecorativeDisplay", display);
        lua_rawseti(L, -2, i++);
    }
    return 1;
}

Tween* tweenCreate(Bone* bone) { return Tween::create(bone); }
// All five numbers are required; this binding supplies no defaults.
void tweenPlay(Tween* self, MovementBoneData* data, int durationTo, int durationTween, int loop, int easing)
{
    self->play(data, durationTo, durationTween, loop, easing);
}

// ---- armatures, bones, animations

void armatureSetBatchNode(Armature* self, BatchNode* node) { self->setBatchNode(node); }
ArmatureAnimation* animationCreate(Armature* armature) { return ArmatureAnimation::create(armature); }

// playWithIndexes({indexes...}[, durationTo[, loop]])
int lua_ArmatureAnimation_playWithIndexes(lua_State* L)
{
    ArmatureAnimation* self = lua_binding::selfOf<ArmatureAnimation>(L);
    // Counts arguments after self at index 1.
    const int argc = lua_gettop(L) - 1;
    std::vector<int> indexes;
    int durationTo = -1;
    bool loop = true;
    if (argc < 1 || argc > 3) lua_binding::raiseArgCount(L, argc, "1, 2 or 3");
    // Only the table's type is checked here. Its elements are checked after the optional
    // arguments, so an argument-count or type error is reported first.
    if (!lua_istable(L, 2)) lua_binding::raiseArgError(L, 1, "table of indexes");
    if (argc >= 2 && !luaval_to_int32(L, 3, &durationTo)) lua_binding::raiseArgError(L, 2, "number");
    if (argc >= 3 && !luaval_to_boolean(L, 4, &loop)) lua_binding::raiseArgError(L, 3, "boolean");
    // Reads entries 1 to n, with n being the table's length as Lua computes it. For example, {0,
    // 2} gives indexes [0, 2].
    const size_t n = lua_objlen(L, 2);
    for (size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, 2, int(i));
        int index = 0;
        const bool ok = luaval_to_int32(L, -1, &index);
        // The element is popped before the check, so each iteration leaves the stack as it found
        // it.
        lua_pop(L, 1);
        // A non-number element is reported against argument 1, the table itself.
        if (!ok) lua_binding::raiseArgError(L, 1, "table of indexes (numbers)");
        indexes.push_back(index);
    }
    self->playWithIndexes(indexes, durationTo, loop);
    return 0;
}

int lua_Bone_getNodeToArmatureTransform(lua_State* L)
{
    // The matrix is pushed as a Lua value rather than as a userdata.
    mat4_to_luaval(L, lua_binding::selfOf<Bone>(L)->getNodeToArmatureTransform());
    return 1;
}

int lua_Skin_getNodeToWorldTransformAR(lua_State* L)
{
    mat4_to_luaval(L, lua_binding::selfOf<Skin>(L)->getNodeToWorldTransformAR());
    return 1;
}

bool boneInit0(Bone* self) { return self->init(); }
bool boneInit1(Bone* self, const std::string& name) { return self->init(name); }
void boneRemoveChild(Bone* self, Bone* child, bool recursion) { self->removeChildBone(child, recursion); }

// ---- the data manager's records by name

template <class Data, const cocos2d::Map<std::string, Data*>& (ArmatureDataManager::*List)() const>
int pushDataMap(lua_State* L, const char* luaType)
{
    auto* self = lua_binding::selfOf<ArmatureDataManager>(L);
    lua_newtable(L);
    for (const auto& entry : (self->*List)()) {
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        object_to_luaval<Data>(L, luaType, entry.second);
        // Keys are record names, and the table at -3 is the one created above.
        lua_rawset(L, -3);
    }
    return 1;
}

int lua_Manager_getArmatureDatas(lua_State* L)
{
    return pushDataMap<ArmatureData, &ArmatureDataManager::getArmatureDatas>(L, "ccs.ArmatureData");
}
int lua_Manager_getAnimationDatas(lua_State* L)
{
    return pushDataMap<AnimationData, &ArmatureDataManager::getAnimationDatas>(L, "ccs.AnimationData");
}
int lua_Manager_getTextureDatas(lua_State* L)
{
    return pushDataMap<TextureData, &ArmatureDataManager::getTextureDatas>(L, "ccs.TextureData");
}

// The two- and three-argument forms of each add are separate adapters. With two arguments, the C++
// default file argument applies.
void addArmature2(ArmatureDataManager* m, const std::string& id, ArmatureData* d) { m->addArmatureData(id, d); }
void addArmature3(ArmatureDataManager* m, const std::string& id, ArmatureData* d, const std::string& file)
{
    m->addArmatureData(id, d, file);
}
void addAnimation2(ArmatureDataManager* m, const std::string& id, AnimationData* d) { m->addAnimationData(id, d); }
void addAnimation3(ArmatureDataManager* m, const std::string& id, AnimationData* d, const std::string& file)
{
    m->addAnimationData(id, d, file);
}
void addTexture2(ArmatureDataManager* m, const std::string& id, TextureData* d) { m->addTextureData(id, d); }
void addTexture3(ArmatureDataManager* m, const std::string& id, TextureData* d, const std::string& file)
{
    m->addTextureData(id, d, file);
}

} // namespace

using lua_binding::defineClass;

// Base classes are defined before the classes that name them as a base, so BaseData comes before
// BoneData and FrameData, and DisplayData before its three subclasses. Each addFields call follows
// its class's defineClass.
void register_cocos2dx_studio_armature_data(lua_State* L)
{
    defineClass<BaseData>(L, "BaseData", "ccs.BaseData", "cc.Ref", {
        {"new", LUA_FN(&makeRecord<BaseData>)},
        {"create", LUA_FN(&makeRecord<BaseData>)},
        {"getColor", LUA_FN(&BaseData::getColor)},
        {"setColor", LUA_FN(&BaseData::setColor)},
        {"copy", LUA_OVERLOADS(LUA_W(baseCopy))},
        {"subtract", LUA_OVERLOADS(LUA_W(baseSubtract))},
    });
    // These are the transform and colour members of BaseData, each readable and writable by its
    // C++ name.
    addFields(L, "BaseData", {LUA_FIELD(BaseData, x), LUA_FIELD(BaseData, y), LUA_FIELD(BaseData, zOrder),
                              LUA_FIELD(BaseData, skewX), LUA_FIELD(BaseData, skewY), LUA_FIELD(BaseData, scaleX),
                              LUA_FIELD(BaseData, scaleY), LUA_FIELD(BaseData, tweenRotate),
                              LUA_FIELD(BaseData, isUseColorInfo), LUA_FIELD(BaseData, a), LUA_FIELD(BaseData, r),
                              LUA_FIELD(BaseData, g), LUA_FIELD(BaseData, b)});

    defineClass<DisplayData>(L, "DisplayData", "ccs.DisplayData", "cc.Ref", {
        {"new", LUA_FN(&makeRecord<DisplayData>)},
        {"create", LUA_FN(&makeRecord<DisplayData>)},
        {"changeDisplayToTexture", LUA_FN(&displayToTexture)},
        {"copy", LUA_OVERLOADS(LUA_W(displayCopy))},
    });
    addFields(L, "DisplayData", {LUA_FIELD(DisplayData, displayType), LUA_FIELD(DisplayData, displayName)});
    defineClass<SpriteDisplayData>(L, "SpriteDisplayData", "ccs.SpriteDisplayData", "ccs.DisplayData", {
        {"new", LUA_FN(&makeRecord<SpriteDisplayData>)},
        {"create", LUA_FN(&makeRecord<SpriteDisplayData>)},
    });
    defineClass<ArmatureDisplayData>(L, "ArmatureDisplayData", "ccs.ArmatureDisplayData", "ccs.DisplayData", {
        {"new", LUA_FN(&makeRecord<ArmatureDisplayData>)},
        {"create", LUA_FN(&makeRecord<ArmatureDisplayData>)},
    });
    defineClass<ParticleDisplayData>(L, "ParticleDisplayData", "ccs.ParticleDisplayData", "ccs.DisplayData", {
        {"new", LUA_FN(&makeRecord<ParticleDisplayData>)},
        {"create", LUA_FN(&makeRecord<ParticleDisplayData>)},
    });
    // plist is the only field added to ParticleDisplayData; the other display subclasses add none.
    addFields(L, "ParticleDisplayData", {LUA_FIELD(ParticleDisplayData, plist)});

    defineClass<BoneData>(L, "BoneData", "ccs.BoneData", "ccs.BaseData", {
        {"new", LUA_FN(&makeRecord<BoneData>)},
        {"create", LUA_FN(&makeRecord<BoneData>)},
        {"init", LUA_FN(&BoneData::init)},
        {"addDisplayData", LUA_FN(&BoneData::addDisplayData)},
        {"getDisplayData", LUA_FN(&BoneData::getDisplayData)},
        {"getDisplayDataCount", LUA_OVERLOADS(LUA_W(displayDataCount))},
    });
    addFields(L, "BoneData", {LUA_FIELD(BoneData, name), LUA_FIELD(BoneData, parentName)});

    defineClass<ArmatureData>(L, "ArmatureData", "ccs.ArmatureData", "cc.Ref", {
        {"new", LUA_FN(&makeRecord<ArmatureData>)},
        {"create", LUA_FN(&makeRecord<ArmatureData>)},
        {"init", LUA_FN(&ArmatureData::init)},
        {"addBoneData", LUA_FN(&ArmatureData::addBoneData)},
        {"getBoneData", LUA_FN(&ArmatureData::getBoneData)},
        {"getBoneNames", lua_ArmatureData_getBoneNames},
    });
    addFields(L, "ArmatureData", {LUA_FIELD(ArmatureData, name), LUA_FIELD(ArmatureData, dataVersion)});

    defineClass<FrameData>(L, "FrameData", "ccs.FrameData", "ccs.BaseData", {
        {"new", LUA_FN(&makeRecord<FrameData>)},
        {"create", LUA_FN(&makeRecord<FrameData>)},
        {"copy", LUA_OVERLOADS(LUA_W(baseCopy))},
    });
    // The frame fields include blendFunc, which is converted as a whole value by ArgOf.
    addFields(L, "FrameData", {LUA_FIELD(FrameData, frameID), LUA_FIELD(FrameData, duration),
                               LUA_FIELD(FrameData, tweenEasing), LUA_FIELD(FrameData, isTween),
                               LUA_FIELD(FrameData, displayIndex), LUA_FIELD(FrameData, blendFunc),
                               LUA_FIELD(FrameData, strEvent), LUA_FIELD(FrameData, strMovement),
                               LUA_FIELD(FrameData, strSound), LUA_FIELD(FrameData, strSoundEffect)});

    defineClass<MovementBoneData>(L, "MovementBoneData", "ccs.MovementBoneData", "cc.Ref", {
        {"new", LUA_FN(&makeRecord<MovementBoneData>)},
        {"create", LUA_FN(&makeRecord<MovementBoneData>)},
        {"init", LUA_FN(&MovementBoneData::init)},
        {"addFrameData", LUA_FN(&MovementBoneData::addFrameData)},
        {"getFrameData", LUA_FN(&MovementBoneData::getFrameData)},
        {"getFrameDataCount", LUA_OVERLOADS(LUA_W(frameDataCount))},
    });
    addFields(L, "MovementBoneData", {LUA_FIELD(MovementBoneData, delay), LUA_FIELD(MovementBoneData, scale),
                                      LUA_FIELD(MovementBoneData, duration), LUA_FIELD(MovementBoneData, name)});

    defineClass<MovementData>(L, "MovementData", "ccs.MovementData", "cc.Ref", {
        {"new", LUA_FN(&makeRecord<MovementData>)},
        {"create", LUA_FN(&makeRecord<MovementData>)},
        {"addMovementBoneData", LUA_FN(&MovementData::addMovementBoneData)},
        {"getMovementBoneData", LUA_FN(&MovementData::getMovementBoneData)},
    });
    // A movement's timing, looping and easing fields, named as in C++.
    addFields(L, "MovementData", {LUA_FIELD(MovementData, name), LUA_FIELD(MovementData, duration),
                                  LUA_FIELD(MovementData, scale), LUA_FIELD(MovementData, durationTo),
                                  LUA_FIELD(MovementData, durationTween), LUA_FIELD(MovementData, loop),
                                  LUA_FIELD(MovementData, tweenEasing)});

    defineClass<AnimationData>(L, "AnimationData", "ccs.AnimationData", "cc.Ref", {
        {"new", LUA_FN(&makeRecord<AnimationData>)},
        {"create", LUA_FN(&makeRecord<AnimationData>)},
        {"addMovement", LUA_FN(&AnimationData::addMovement)},
        {"getMovement", LUA_FN(&AnimationData::getMovement)},
        {"getMovementCount", LUA_OVERLOADS(LUA_W(animationMovementCount))},
        {"getMovementNames", lua_AnimationData_getMovementNames},
    });
    addFields(L, "AnimationData", {LUA_FIELD(AnimationData, name)});

    // ContourData has no fields. Vertices can only be added or counted from Lua.
    defineClass<ContourData>(L, "ContourData", "ccs.ContourData", "cc.Ref", {
        {"new", LUA_FN(&makeRecord<ContourData>)},
        {"create", LUA_FN(&makeRecord<ContourData>)},
        {"init", LUA_FN(&ContourData::init)},
        {"addVertex", LUA_OVERLOADS(LUA_W(contourAddVertex))},
        {"getVertexCount", LUA_OVERLOADS(LUA_W(contourVertexCount))},
    });

    defineClass<TextureData>(L, "TextureData", "ccs.TextureData", "cc.Ref", {
        {"new", LUA_FN(&makeRecord<TextureData>)},
        {"create", LUA_FN(&makeRecord<TextureData>)},
        {"init", LUA_FN(&TextureData::init)},
        {"addContourData", LUA_FN(&TextureData::addContourData)},
        {"getContourData", LUA_FN(&TextureData::getContourData)},
        {"getContourDataCount", LUA_OVERLOADS(LUA_W(contourDataCount))},
    });
    addFields(L, "TextureData", {LUA_FIELD(TextureData, height), LUA_FIELD(TextureData, width),
                                 LUA_FIELD(TextureData, pivotX), LUA_FIELD(TextureData, pivotY),
                                 LUA_FIELD(TextureData, name)});

    // Skin derives from cc.Sprite. LUA_M selects the initWithFile and initWithSpriteFrameName
    // overloads that take one string.
    defineClass<Skin>(L, "Skin", "ccs.Skin", "cc.Sprite", {
        {"create", LUA_OVERLOADS(LUA_F(&skinCreate0), LUA_F(&skinCreate1))},
        {"new", LUA_FN(&lua_binding::newAutoreleased<Skin>)},
        {"createWithSpriteFrameName", LUA_FN(&skinCreateFrame)},
        {"initWithFile", LUA_OVERLOADS(LUA_M(Skin, initWithFile, bool(const std::string&)))},
        {"initWithSpriteFrameName", LUA_OVERLOADS(LUA_M(Skin, initWithSpriteFrameName, bool(const std::string&)))},
        {"getBone", LUA_FN(&Skin::getBone)},
        {"setBone", LUA_FN(&Skin::setBone)},
        {"getDisplayName", LUA_FN(&Skin::getDisplayName)},
        {"updateArmatureTransform", LUA_FN(&Skin::updateArmatureTransform)},
        {"getNodeToWorldTransformAR", lua_Skin_getNodeToWorldTransformAR},
    });

    // BatchNode has no new entry, so scripts only get it from create.
    defineClass<BatchNode>(L, "BatchNode", "ccs.BatchNode", "cc.Node", {
        {"create", LUA_FN(&BatchNode::create)},
        {"init", LUA_FN(&BatchNode::init)},
    });

    // DecorativeDisplay has no constructor here. Scripts obtain it from
    // DisplayManager:getDecorativeDisplayList.
    defineClass<DecorativeDisplay>(L, "DecorativeDisplay", "ccs.DecorativeDisplay", "cc.Ref", {
        {"getDisplay", LUA_FN(&DecorativeDisplay::getDisplay)},
        {"getDisplayData", LUA_FN(&DecorativeDisplay::getDisplayData)},
    });

    // The Lua name isForceChangeDisplay maps to the C++ getter getForceChangeDisplay.
    defineClass<DisplayManager>(L, "DisplayManager", "ccs.DisplayManager", "cc.Ref", {
        {"create", LUA_FN(&displayManagerCreate)},
        {"new", LUA_FN(&lua_binding::newAutoreleased<DisplayManager>)},
        {"init", LUA_FN(&DisplayManager::init)},
        {"addDisplay", LUA_OVERLOADS(LUA_W(dmAddData), LUA_W(dmAddNode))},
        {"removeDisplay", LUA_FN(&DisplayManager::removeDisplay)},
        {"changeDisplayWithIndex", LUA_FN(&DisplayManager::changeDisplayWithIndex)},
        {"changeDisplayWithName", LUA_FN(&DisplayManager::changeDisplayWithName)},
        {"containPoint", LUA_OVERLOADS(LUA_W(dmContainsPoint), LUA_W(dmContainsXY))},
        {"getAnchorPoint", LUA_FN(&DisplayManager::getAnchorPoint)},
        {"getAnchorPointInPoints", LUA_FN(&DisplayManager::getAnchorPointInPoints)},
        {"getBoundingBox", LUA_FN(&DisplayManager::getBoundingBox)},
        {"getContentSize", LUA_FN(&DisplayManager::getContentSize)},
        {"getCurrentDisplayIndex", LUA_FN(&DisplayManager::getCurrentDisplayIndex)},
        {"getDecorativeDisplayList", lua_DisplayManager_getDecorativeDisplayList},
        {"getDisplayRenderNode", LUA_FN(&DisplayManager::getDisplayRenderNode)},
        {"getDisplayRenderNodeType", LUA_OVERLOADS(LUA_W(dmDisplayType))},
        {"isForceChangeDisplay", LUA_FN(&DisplayManager::getForceChangeDisplay)},
        {"setForceChangeDisplay", LUA_FN(&DisplayManager::setForceChangeDisplay)},
        {"isVisible", LUA_FN(&DisplayManager::isVisible)},
        {"setVisible", LUA_FN(&DisplayManager::setVisible)},
    });

    // Tween has one create form, which needs the bone.
    defineClass<Tween>(L, "Tween", "ccs.Tween", "cc.Ref", {
        {"create", LUA_FN(&tweenCreate)},
        {"new", LUA_FN(&lua_binding::newAutoreleased<Tween>)},
        {"init", LUA_FN(&Tween::init)},
        {"play", LUA_OVERLOADS(LUA_W(tweenPlay))},
        {"gotoAndPlay", LUA_FN(&Tween::gotoAndPlay)},
        {"gotoAndPause", LUA_FN(&Tween::gotoAndPause)},
        {"getAnimation", LUA_FN(&Tween::getAnimation)},
        {"setAnimation", LUA_FN(&Tween::setAnimation)},
    });

    // extendClass adds to the Armature class defined in register_cocos2dx_studio_armature, so that
    // function must have run first.
    lua_binding::extendClass(L, "Armature", "ccs.Armature", {
        {"getArmatureData", LUA_FN(&Armature::getArmatureData)},
        {"setArmatureData", LUA_FN(&Armature::setArmatureData)},
        {"setAnimation", LUA_FN(&Armature::setAnimation)},
        {"setVersion", LUA_FN(&Armature::setVersion)},
        {"getArmatureTransformDirty", LUA_FN(&Armature::getArmatureTransformDirty)},
        {"getBatchNode", LUA_FN(&Armature::getBatchNode)},
        {"setBatchNode", LUA_OVERLOADS(LUA_W(armatureSetBatchNode))},
    });
    lua_binding::extendClass(L, "Bone", "ccs.Bone", {
        {"init", LUA_OVERLOADS(LUA_W(boneInit0), LUA_W(boneInit1))},
        {"addChildBone", LUA_FN(&Bone::addChildBone)},
        {"removeChildBone", LUA_OVERLOADS(LUA_W(boneRemoveChild))},
        {"getBoneData", LUA_FN(&Bone::getBoneData)},
        {"setBoneData", LUA_FN(&Bone::setBoneData)},
        {"getDisplayManager", LUA_FN(&Bone::getDisplayManager)},
        {"getTween", LUA_FN(&Bone::getTween)},
        {"getTweenData", LUA_FN(&Bone::getTweenData)},
        {"getWorldInfo", LUA_FN(&Bone::getWorldInfo)},
        {"getNodeToArmatureTransform", lua_Bone_getNodeToArmatureTransform},
        {"setArmature", LUA_FN(&Bone::setArmature)},
        {"setParentBone", LUA_FN(&Bone::setParentBone)},
        {"isBlendDirty", LUA_FN(&Bone::isBlendDirty)},
        {"setBlendDirty", LUA_FN(&Bone::setBlendDirty)},
        {"isTransformDirty", LUA_FN(&Bone::isTransformDirty)},
        {"setTransformDirty", LUA_FN(&Bone::setTransformDirty)},
        {"updateColor", LUA_FN(&Bone::updateColor)},
        {"updateZOrder", LUA_FN(&Bone::updateZOrder)},
    });
    // create is added here and not in the first registration, so it exists only once this function
    // has run.
    lua_binding::extendClass(L, "ArmatureAnimation", "ccs.ArmatureAnimation", {
        {"create", LUA_FN(&animationCreate)},
        {"init", LUA_FN(&ArmatureAnimation::init)},
        {"getAnimationData", LUA_FN(&ArmatureAnimation::getAnimationData)},
        {"setAnimationData", LUA_FN(&ArmatureAnimation::setAnimationData)},
        {"playWithIndexes", lua_ArmatureAnimation_playWithIndexes},
        {"update", LUA_FN(&ArmatureAnimation::update)},
    });
    // Extends the manager class from registerArmatureDataManager. The three get...Datas methods
    // return name-keyed tables built by pushDataMap.
    lua_binding::extendClass(L, "ArmatureDataManager", "ccs.ArmatureDataManager", {
        {"init", LUA_FN(&ArmatureDataManager::init)},
        {"addArmatureData", LUA_OVERLOADS(LUA_W(addArmature2), LUA_W(addArmature3))},
        {"getArmatureData", LUA_FN(&ArmatureDataManager::getArmatureData)},
        {"removeArmatureData", LUA_FN(&ArmatureDataManager::removeArmatureData)},
        {"addAnimationData", LUA_OVERLOADS(LUA_W(addAnimation2), LUA_W(addAnimation3))},
        {"getAnimationData", LUA_FN(&ArmatureDataManager::getAnimationData)},
        {"removeAnimationData", LUA_FN(&ArmatureDataManager::removeAnimationData)},
        {"addTextureData", LUA_OVERLOADS(LUA_W(addTexture2), LUA_W(addTexture3))},
        {"getTextureData", LUA_FN(&ArmatureDataManager::getTextureData)},
        {"removeTextureData", LUA_FN(&ArmatureDataManager::removeTextureData)},
        {"getArmatureDatas", lua_Manager_getArmatureDatas},
        {"getAnimationDatas", lua_Manager_getAnimationDatas},
        {"getTextureDatas", lua_Manager_getTextureDatas},
    });
}
