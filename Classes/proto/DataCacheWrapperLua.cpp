/*
 * Exposes packets to Lua as userdata values that each hold one DataCacheWrapper pointer.
 * Registration places a static table with create and showMessageBox under
 * pkg_interface.DataCacheWrapper. It also builds a metatable under a global name and in a registry
 * slot, with a closure per kMethods entry. Every closure runs callMethod, which checks the
 * argument count, the argument's type and the object in that order before calling the entry's
 * function with the packet and the argument's stack index. Each packet value owns one reference,
 * which __gc drops. getPkgData turns the received AMF tree into nested Lua tables through pushAmf.
 */
#include "proto/DataCacheWrapperLua.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <algorithm>
#include <vector>

#include "int_convert.h"
#include "proto/DataCacheWrapper.h"
#include "utils/LuaBridge.h"
#include "LuaScriptAccess.h"

namespace {

// The metatable's global name. DataCacheWrapper.cpp looks up the same string to tell packets from
// byte blocks, so both must change together.
const char* const kMetatableName = "DataCacheWrapper_mt__";
// A private registry slot holding the packet metatable, so that a script replacing the global
// cannot make foreign userdata pass for packets.
const char kRegistryKey = 0;

// Each method takes at most one argument besides the object.
enum ArgKind { kNoArg, kNumberArg, kBoolArg, kTextArg, kBlockArg, kTableArg };

struct Method {
    const char* name;
    ArgKind arg;
    const char* typeWord;  // the argument's type in the error texts
    // Gets the stack index of its argument, or the top index when it takes none.
    int (*call)(lua_State* L, DataCacheWrapper* packet, int arg);
};

// Raises text as a Lua error. Nothing with a destructor may be alive in the caller's frame.
int raise(lua_State* L, const char* text)
{
    lua_pushstring(L, text);
    return lua_error(L);
}

int raiseCount(lua_State* L, const char* method, int need)
{
    // Texts longer than the buffer are cut by snprintf.
    char text[256];
    std::snprintf(text, sizeof text,
                  "argument count is invalid, need %d, when call cpp func `DataCacheWrapper::%s` from lua code.",
                  need, method);
    return raise(L, text);
}

int raiseType(lua_State* L, const char* method, int position, const char* typeWord)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "%dth argument is not a %s, when call cpp func `DataCacheWrapper::%s` from lua code.",
                  position, typeWord, method);
    return raise(L, text);
}

int raiseObject(lua_State* L, const char* method, const char* what)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s when call cpp func `pObj->%s` from lua code.", what, method);
    return raise(L, text);
}

bool isPacketMetatable(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index)) return false;
    // The value's metatable is compared first with the one stored under kRegistryKey, then with
    // what the global name now holds. The last pop removes the value's metatable itself.
    lua_pushlightuserdata(L, const_cast<char*>(&kRegistryKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool same = lua_rawequal(L, -1, -2);
    lua_pop(L, 1);
    if (!same) {
        lua_script::rawGetGlobal(L, kMetatableName);
        same = lua_rawequal(L, -1, -2);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return same;
}

// The slot of a packet value, or null when the value is no packet value.
DataCacheWrapper** packetSlot(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    // Packet values are exactly pointer-sized, so byte blocks of other sizes are refused before
    // the metatable lookup.
    if (lua_objlen(L, index) != sizeof(DataCacheWrapper*)) return nullptr;
    if (!isPacketMetatable(L, index)) return nullptr;
    return static_cast<DataCacheWrapper**>(lua_touserdata(L, index));
}

// metatable must be an absolute stack index. The userdata is left on top and takes over a
// reference the caller already holds: create's first one, or the one zw_push_packet retains.
void pushPacket(lua_State* L, DataCacheWrapper* packet, int metatable)
{
    auto** slot = static_cast<DataCacheWrapper**>(lua_newuserdata(L, sizeof(DataCacheWrapper*)));
    *slot = packet;
    lua_pushvalue(L, metatable);
    lua_setmetatable(L, -2);
}

bool argumentFits(lua_State* L, int index, ArgKind kind)
{
    switch (kind) {
    case kNumberArg:
        // lua_isnumber also accepts strings that convert to numbers.
        return lua_isnumber(L, index) != 0;
    case kBoolArg:
        return lua_isboolean(L, index);
    case kTextArg:
        return zwlua_isstring(L, index);
    case kBlockArg:
        // nil is accepted for a byte block and reaches writeBinData as null, which writes an empty
        // byte array.
        return lua_isnil(L, index) || zw_to_battleslice(L, index) != nullptr;
    case kTableArg:
        return lua_istable(L, index);
    default:
        return true;
    }
}

// Strings at least this long are made into Lua values once per call: a decoded tree shares one
// node between a string and its references, and making the Lua string again for every reference
// would cost the string's length each time (Lua compares a long string with the one it already
// has). Shorter ones cost no more than the reference's own bytes.
constexpr uint32_t kSharedStringBytes = 32;

// Pushes the Lua form of a value tree. The depth bound keeps the stack use small (a few slots a
// level), so the room checked by the caller at the top suffices. `made` is the stack index of a
// table that keeps the long strings already made, by node.
void pushAmf(lua_State* L, const amf_value* value, int depth, int made)
{
    // value->size is a byte count for strings and byte arrays and an element count for arrays.
    // Each level adds a table, an element and at most three slots for string caching.
    switch (amf_type(value)) {
    case AMF_FALSE:
    case AMF_TRUE:
        lua_pushboolean(L, value->type == AMF_TRUE);
        break;
    case AMF_INTEGER:
        // AMF_INTEGER holds an unsigned value, so 4000000000 arrives as a positive Lua integer.
        lua_pushinteger(L, lua_Integer(value->v.integer));
        break;
    case AMF_SINTEGER:
        lua_pushinteger(L, lua_Integer(value->v.sinteger));
        break;
    case AMF_DOUBLE:
        lua_pushnumber(L, value->v.number);
        break;
    case AMF_STRING:
        // Long strings are looked up in made by node address. On a miss the string is pushed,
        // stored under the node, and left on top, so a 40-byte string referenced three times is
        // made once.
        if (value->size < kSharedStringBytes) {
            lua_pushlstring(L, value->v.bytes, value->size);
            break;
        }
        lua_pushlightuserdata(L, const_cast<amf_value*>(value));
        lua_rawget(L, made);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_pushlstring(L, value->v.bytes, value->size);
            lua_pushlightuserdata(L, const_cast<amf_value*>(value));
            lua_pushvalue(L, -2);
            lua_rawset(L, made);
        }
        break;
    case AMF_BYTE_ARRAY:
        // Capped like readBinDataSG so the length stays a valid int32_t.
        zw_push_battleslice(L, value->v.bytes, int32_t(std::min<uint32_t>(value->size, INT32_MAX - 8)));
        break;
    case AMF_ARRAY:
        // Arrays at depth AMF_MAX_DEPTH or deeper become nil, which keeps stack use within the 3 *
        // AMF_MAX_DEPTH + 12 slots getPkgData checks for.
        if (depth >= AMF_MAX_DEPTH) {
            lua_pushnil(L);
            break;
        }
        // The size is only a preallocation hint, capped at 2^20 slots; every element is still
        // stored.
        lua_createtable(L, int(std::min<uint32_t>(value->size, 1u << 20)), 0);
        for (uint32_t i = 0; i < value->size; ++i) {
            const amf_value* element = value->v.elements[i];
            // A null element leaves a hole. Element i goes to Lua index i + 1, so elements 0 and 2
            // with 1 null give t[1], t[3] and no t[2].
            if (!element) continue;
            pushAmf(L, element, depth + 1, made);
            lua_rawseti(L, -2, int(i + 1));
        }
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

// --- the methods -------------------------------------------------------------------------------

int m_gc(lua_State* L, DataCacheWrapper*, int)
{
    (void)L;
    // callMethod clears the slot and releases the packet before this would run.
    return 0;  // handled in callMethod, which owns the slot
}

#define PKT_NOARG(fn, expr)                                                     \
    int fn(lua_State* L, DataCacheWrapper* p, int)                            \
    {                                                                         \
        (void)L;                                                              \
        (void)p;                                                              \
        expr;                                                                 \
    }

// The bodies of the argument-free methods. The read* stream methods answer fixed values, and
// getPkgData pushes the root into a fresh cache table for long strings, then removes that table so
// only the converted tree stays.
PKT_NOARG(m_cancelWrite, p->cancelWrite(); return 0)
PKT_NOARG(m_endWrite, p->endWrite(); return 0)
PKT_NOARG(m_nothing, return 0)
PKT_NOARG(m_readTrue, lua_pushboolean(L, 1); return 1)
PKT_NOARG(m_readZero, lua_pushinteger(L, 0); return 1)
PKT_NOARG(m_readEmpty, lua_pushstring(L, ""); return 1)
PKT_NOARG(m_PushAmfArray,
          if (!p->PushAmfArray()) return raiseObject(L, "PushAmfArray", "array nesting is too deep,");
          return 0)
PKT_NOARG(m_popAmf, p->popAmf(); return 0)
PKT_NOARG(m_send, p->sendDataToNetWork(); lua_pushboolean(L, 1); return 1)
PKT_NOARG(m_beginReadSG, p->beginReadSG(); return 0)
PKT_NOARG(m_popTopAmf, p->popTopAmf(); return 0)
PKT_NOARG(m_getCurAmfSize, lua_pushinteger(L, p->getCurAmfSize()); return 1)
PKT_NOARG(m_endReadSG, p->endReadSG(); return 0)
PKT_NOARG(m_getPkgCMD, lua_pushinteger(L, p->getPkgCMD()); return 1)
PKT_NOARG(m_getPkgData, luaL_checkstack(L, 3 * AMF_MAX_DEPTH + 12, "packet data"); lua_newtable(L);
          const int made = lua_gettop(L); pushAmf(L, p->root(), 0, made); lua_remove(L, made); return 1)
#undef PKT_NOARG

#define PKT_ARG(fn, expr)                                                       \
    int fn(lua_State* L, DataCacheWrapper* p, int a)                          \
    {                                                                         \
        (void)L;                                                              \
        (void)p;                                                              \
        (void)a;                                                              \
        expr;                                                                 \
    }

PKT_ARG(m_beginWrite, p->beginWrite(i32_from_double(lua_tonumber(L, a))); return 0)
PKT_ARG(m_writeBool, p->writeBool(lua_toboolean(L, a) != 0); return 0)
PKT_ARG(m_writeInt8, p->writeInt8(i32_from_double(lua_tonumber(L, a))); return 0)
PKT_ARG(m_writeInt16, p->writeInt16(i32_from_double(lua_tonumber(L, a))); return 0)
PKT_ARG(m_writeInt32, p->writeInt32(i32_from_double(lua_tonumber(L, a))); return 0)
PKT_ARG(m_writeUint8, p->writeUint8(uint32_t(i32_from_double(lua_tonumber(L, a)))); return 0)
PKT_ARG(m_writeUint16, p->writeUint16(uint32_t(i32_from_double(lua_tonumber(L, a)))); return 0)
PKT_ARG(m_writeUint32, p->writeUint32(u32_from_double(lua_tonumber(L, a))); return 0)
PKT_ARG(m_writeFloat32, p->writeFloat32(float(lua_tonumber(L, a))); return 0)
PKT_ARG(m_writeFloat64, p->writeFloat64(lua_tonumber(L, a)); return 0)
PKT_ARG(m_writeString, p->writeString(zwlua_tostring(L, a)); return 0)
PKT_ARG(m_writeBinData, p->writeBinData(zw_to_battleslice(L, a)); return 0)
PKT_ARG(m_readAmf, p->readAmf(i32_from_double(lua_tonumber(L, a))); return 0)
PKT_ARG(m_readBoolSG, lua_pushboolean(L, p->readBoolSG(i32_from_double(lua_tonumber(L, a)))); return 1)
PKT_ARG(m_readInt32SG, lua_pushinteger(L, int32_t(p->readInt32SG(i32_from_double(lua_tonumber(L, a))))); return 1)
PKT_ARG(m_readUint32SG, lua_pushnumber(L, double(p->readUint32SG(i32_from_double(lua_tonumber(L, a))))); return 1)
PKT_ARG(m_readDoubleSG, lua_pushnumber(L, p->readDoubleSG(i32_from_double(lua_tonumber(L, a)))); return 1)
PKT_ARG(m_writePkg, p->writeTable(L, a); return 0)
#undef PKT_ARG

int m_readStringSG(lua_State* L, DataCacheWrapper* p, int a)
{
    // lua_pushstring stops at the first zero byte of the text.
    const std::string text = p->readStringSG(i32_from_double(lua_tonumber(L, a)));
    lua_pushstring(L, text.c_str());
    return 1;
}

int m_readBinDataSG(lua_State* L, DataCacheWrapper* p, int a)
{
    BattleSlice* block = p->readBinDataSG(i32_from_double(lua_tonumber(L, a)));
    // Returning no values gives the script nil.
    if (!block) return 0;
    // Copy into a Lua value; if Lua runs out of memory the block must not leak.
    lua_pushlightuserdata(L, block);
    lua_pushcclosure(L, [](lua_State* S) -> int {
        auto* b = static_cast<BattleSlice*>(lua_touserdata(S, lua_upvalueindex(1)));
        // Runs under lua_pcall so that a memory error while making the userdata still lets the
        // caller free the block.
        zw_push_battleslice(S, b->data, b->length);
        return 1;
    }, 1);
    const bool ok = lua_pcall(L, 0, 1, 0) == 0;
    battleslice_free(block);
    // The error value pcall left on top is raised again after the block is freed.
    if (!ok) return lua_error(L);
    return 1;
}

// Each name becomes a field of the metatable. The writeInt64 and writeUint64 entries check for a
// number and then do nothing.
const Method kMethods[] = {
    {"__gc", kNoArg, "", m_gc},
    {"beginWrite", kNumberArg, "int32_t", m_beginWrite},
    {"cancelWrite", kNoArg, "", m_cancelWrite},
    {"endWrite", kNoArg, "", m_endWrite},
    {"writeBool", kBoolArg, "bool", m_writeBool},
    {"writeInt8", kNumberArg, "int8_t", m_writeInt8},
    {"writeInt16", kNumberArg, "int16_t", m_writeInt16},
    {"writeInt32", kNumberArg, "int32_t", m_writeInt32},
    {"writeInt64", kNumberArg, "int64_t", m_nothing},
    {"writeUint8", kNumberArg, "uint8_t", m_writeUint8},
    {"writeUint16", kNumberArg, "uint16_t", m_writeUint16},
    {"writeUint32", kNumberArg, "uint32_t", m_writeUint32},
    {"writeUint64", kNumberArg, "uint64_t", m_nothing},
    {"writeFloat32", kNumberArg, "float32_t", m_writeFloat32},
    {"writeFloat64", kNumberArg, "float64_t", m_writeFloat64},
    {"writeCStr", kTextArg, "cstr_t", m_writeString},
    {"writeString", kTextArg, "string_t", m_writeString},
    {"writeBinData", kBlockArg, "BattleSlice", m_writeBinData},
    {"readBool", kNoArg, "", m_readTrue},
    {"readInt8", kNoArg, "", m_readZero},
    {"readInt16", kNoArg, "", m_readZero},
    {"readInt32", kNoArg, "", m_readZero},
    {"readInt64", kNoArg, "", m_readZero},
    {"readUint8", kNoArg, "", m_readZero},
    {"readUint16", kNoArg, "", m_readZero},
    {"readUint32", kNoArg, "", m_readZero},
    {"readUint64", kNoArg, "", m_readZero},
    {"readFloat32", kNoArg, "", m_readZero},
    {"readFloat64", kNoArg, "", m_readZero},
    {"readString", kNoArg, "", m_readEmpty},
    {"PushAmfArray", kNoArg, "", m_PushAmfArray},
    {"popAmf", kNoArg, "", m_popAmf},
    {"sendDataToNetWork", kNoArg, "", m_send},
    {"beginReadSG", kNoArg, "", m_beginReadSG},
    {"readAmf", kNumberArg, "int32_t", m_readAmf},
    {"popTopAmf", kNoArg, "", m_popTopAmf},
    {"getCurAmfSize", kNoArg, "", m_getCurAmfSize},
    {"endReadSG", kNoArg, "", m_endReadSG},
    {"readBoolSG", kNumberArg, "int32_t", m_readBoolSG},
    {"readInt32SG", kNumberArg, "int32_t", m_readInt32SG},
    {"readUint32SG", kNumberArg, "int32_t", m_readUint32SG},
    {"readDoubleSG", kNumberArg, "int32_t", m_readDoubleSG},
    {"readStringSG", kNumberArg, "int32_t", m_readStringSG},
    {"readBinDataSG", kNumberArg, "int32_t", m_readBinDataSG},
    {"getPkgCMD", kNoArg, "", m_getPkgCMD},
    {"getPkgData", kNoArg, "", m_getPkgData},
    {"writePkg", kTableArg, "table", m_writePkg},
};
// Keeps the table's size fixed at the 47 names the scripts see.
static_assert(sizeof(kMethods) / sizeof(kMethods[0]) == 47, "the packet class has 47 methods");

// Every method goes through here: the checks in their fixed order, then the operation.
int callMethod(lua_State* L)
{
    // The upvalue is the address of this method's kMethods entry, stored at registration.
    const auto* m = static_cast<const Method*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int top = lua_gettop(L);
    const int need = m->arg == kNoArg ? 0 : 1;
    if (top < need + 1) return raiseCount(L, m->name, need);
    // Arguments come from the top of the stack. For p:writeInt32(5) the stack is p, 5, so the
    // argument is at 2 and the object at 1. For p:writeInt32(1, 2) the object index lands on 1, a
    // number, and the call fails with "miss object".
    const int arg = top;  // arguments are taken from the top of the stack
    const int object = top - need;
    // The argument is checked before the object, so a bad argument reports its type even when the
    // object is wrong too.
    if (need && !argumentFits(L, arg, m->arg)) return raiseType(L, m->name, 1, m->typeWord);
    // lua_isuserdata also accepts light userdata, which packetSlot then refuses, so it fails below
    // as "null ptr".
    if (!lua_isuserdata(L, object)) return raiseObject(L, m->name, "miss object,");
    DataCacheWrapper** slot = packetSlot(L, object);
    // The slot is cleared before release, so a later __gc or a second call by hand finds null and
    // does nothing.
    if (m->call == m_gc) {
        // Collection or a call by hand: drop the value's one reference once, and forget it.
        if (slot && *slot) {
            DataCacheWrapper* packet = *slot;
            *slot = nullptr;
            packet->release();
            return 0;
        }
        if (slot) return 0;
        return raiseObject(L, m->name, "null ptr");
    }
    // Methods called on a value whose packet was already released raise "null ptr".
    if (!slot || !*slot) return raiseObject(L, m->name, "null ptr");
    return m->call(L, *slot, arg);
}

int pkg_create(lua_State* L)
{
    lua_script::rawGetGlobal(L, kMetatableName);
    if (!lua_istable(L, -1))
        return raise(L, "type `DataCacheWrapper` undefined, when call cpp func `DataCacheWrapper::create` from lua code.");
    const int metatable = lua_gettop(L);
    // Stack room is checked before the packet is made, so a failure leaves no packet without an
    // owner.
    if (!lua_checkstack(L, 2)) return raise(L, "stack overflow");
    pushPacket(L, DataCacheWrapper::create(), metatable);
    return 1;
}

// Only checks that the top two values are strings and returns nothing to the script.
int pkg_showMessageBox(lua_State* L)
{
    const int top = lua_gettop(L);
    if (top < 2) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "argument count is invalid, need %d, when call cpp func `DataCacheWrapper::%s` from lua code.",
                      2, "showMessageBox");
        return raise(L, text);
    }
    if (!zwlua_isstring(L, top - 1)) return raiseType(L, "showMessageBox", 1, "string_t");
    if (!zwlua_isstring(L, top)) return raiseType(L, "showMessageBox", 2, "string_t");
    return 0;
}

} // namespace

// registerModule leaves each new table on the stack, which the indexes below rely on.
void zw_register_pkg_interface(lua_State* L)
{
    if (!L) return;
    LuaGuard guard(L);
    luaL_checkstack(L, 8, "registering the packet class");
    static const luaL_Reg statics[] = {{"create", pkg_create}, {"showMessageBox", pkg_showMessageBox},
                                       {nullptr, nullptr}};
    lua_script::registerModule(L, "DataCacheWrapper", statics);
    const int staticTable = lua_gettop(L);

    lua_script::rawGetGlobal(L, "pkg_interface");
    // An existing pkg_interface table is reused; otherwise one is made and stored as the global.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_script::rawSetGlobal(L, "pkg_interface");
    }
    lua_pushvalue(L, staticTable);
    lua_script::rawSetField(L, -2, "DataCacheWrapper");
    // After this the global DataCacheWrapper is nil, and scripts reach create through
    // pkg_interface.DataCacheWrapper.
    lua_pushnil(L);
    lua_script::rawSetGlobal(L, "DataCacheWrapper");

    static const luaL_Reg none[] = {{nullptr, nullptr}};
    lua_script::registerModule(L, kMetatableName, none);
    for (const Method& m : kMethods) {
        // kMethods has static storage, so the light userdata stays valid for the life of the
        // program.
        lua_pushlightuserdata(L, const_cast<Method*>(&m));
        lua_pushcclosure(L, callMethod, 1);
        lua_script::rawSetField(L, -2, m.name);
    }
    // The metatable is its own __index, so p:writeInt32 finds the closure. Its __gc field makes
    // collection go through callMethod as well.
    lua_pushvalue(L, -1);
    lua_script::rawSetField(L, -2, "__index");

    // Stores the metatable under the address of kRegistryKey for isPacketMetatable.
    lua_pushlightuserdata(L, const_cast<char*>(&kRegistryKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool zw_push_packet(lua_State* L, DataCacheWrapper* packet)
{
    // Three slots: the global, the new userdata and the metatable copy pushPacket sets.
    if (!L || !packet || !lua_checkstack(L, 3)) return false;
    lua_script::rawGetGlobal(L, kMetatableName);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    // The Lua value gets its own reference, released in __gc; the caller keeps its own.
    packet->retain();
    pushPacket(L, packet, lua_gettop(L));
    // Removes the metatable beneath the userdata, so exactly one value is added.
    lua_remove(L, -2);
    return true;
}

DataCacheWrapper* zw_to_packet(lua_State* L, int index)
{
    // Gives null for non-packets and for released packets, and adds no reference.
    DataCacheWrapper** slot = packetSlot(L, index);
    return slot ? *slot : nullptr;
}
