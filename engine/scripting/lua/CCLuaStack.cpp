/*
 * Wraps one lua_State for the engine. It builds or adopts the state, registers the engine bindings
 * and any module registrars, adds the engine loader to package.loaders, and calls script functions
 * under protected calls. Arguments are pushed with the push methods and consumed by
 * executeFunction or executeFunctionByHandler, which leave the stack at the height it had below
 * the arguments, whether the call succeeds or fails. Handler ids are tolua refids that name
 * functions. _callFromLua counts running calls, so handleAssert can tell an assertion raised under
 * a script from one raised elsewhere.
 */
#include "CCLuaStack.h"

#include <string>
#include <utility>
#include <vector>

#include "LuaBasicConversions.h"
#include "LuaClassInheritance.h"
#include "LuaScriptAccess.h"
#include "LuaScriptHandlerMgr.h"
#include "lua_cocos2dx_manual.h"
#include "tolua_fix.h"
#include "base/CCConsole.h"

extern "C" {
#include "lualib.h"
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace {

// Set by setDefaultLuaLoader and read only in init, so it must be set before a stack is created to
// be added to that stack.
lua_CFunction s_defaultLoader = nullptr;

// A function-local static, so the list exists on first use even when a registrar is added from
// another file's static initialiser.
std::vector<std::pair<std::string, std::function<void(lua_State*)>>>& moduleRegistrars()
{
    static std::vector<std::pair<std::string, std::function<void(lua_State*)>>> registrars;
    return registrars;
}

// Restores the stack top on every way out of a scope.
struct StackTopGuard {
    lua_State* L;
    int top;
    explicit StackTopGuard(lua_State* state) : L(state), top(lua_gettop(state)) {}
    ~StackTopGuard() { lua_settop(L, top); }
};

// tolua.isnull(value): true for anything that holds no live engine object (a destroyed object's
// userdata, nil, a value that is no userdata), so scripts can test a kept object before using it.
int tolua_bnd_isnulluserdata(lua_State* L)
{
    // lua_touserdata gives null for a value that is not userdata. For light userdata it gives the
    // pointer itself, which is not a box to read through, so the light-userdata test must come
    // before the dereference.
    void** ud = static_cast<void**>(lua_touserdata(L, 1));
    lua_pushboolean(L, ud == nullptr || lua_islightuserdata(L, 1) || *ud == nullptr);
    return 1;
}

} // namespace

int lua_print(lua_State* L)
{
    int nargs = lua_gettop(L);
    std::string text;
    for (int i = 1; i <= nargs; ++i) {
        if (lua_istable(L, i)) {
            text += "table";
        } else if (lua_isnone(L, i)) {
            text += "none";
        } else if (lua_isnil(L, i)) {
            text += "nil";
        } else if (lua_isboolean(L, i)) {
            text += lua_toboolean(L, i) ? "true" : "false";
        } else if (lua_isfunction(L, i)) {
            text += "function";
        } else if (lua_islightuserdata(L, i)) {
            text += "lightuserdata";
        } else if (lua_isthread(L, i)) {
            text += "thread";
        } else {
            // Numbers and strings come through lua_tolstring; anything else that reaches here,
            // such as full userdata, is shown by its type name. For example, print(1, nil, {})
            // logs "1", "nil" and "table" separated by tabs.
            size_t len = 0;
            const char* s = lua_tolstring(L, i, &len);
            if (s) {
                text.append(s, len);
            } else {
                text += lua_typename(L, lua_type(L, i));
            }
        }
        if (i != nargs) {
            text += "\t";
        }
    }
    cocos2d::log("[LUA-print] %s", text.c_str());
    return 0;
}

void luaopen_lua_extensions(lua_State* L)
{
    static const luaL_Reg extensions[] = {
        {"socket.core", luaopen_socket_core},
        {"mime.core", luaopen_mime_core},
        {nullptr, nullptr},
    };
    // Puts the C openers in package.preload, so require("socket.core") finds them without
    // searching any path.
    lua_script::rawGetGlobal(L, "package");
    lua_script::rawGetField(L, -1, "preload");
    for (const luaL_Reg* lib = extensions; lib->func; ++lib) {
        lua_pushcfunction(L, lib->func);
        lua_script::rawSetField(L, -2, lib->name);
    }
    // Pops preload and package.
    lua_pop(L, 2);
}

namespace cocos2d {

LuaStack* LuaStack::create()
{
    // The stack is autoreleased; an owner must retain it, as LuaEngine::init does.
    LuaStack* stack = new LuaStack();
    stack->init();
    stack->autorelease();
    return stack;
}

LuaStack* LuaStack::attach(lua_State* L)
{
    // Adopts `L` without taking ownership: the destructor leaves the state open, and none of
    // init's registrations are made.
    LuaStack* stack = new LuaStack();
    stack->initWithLuaState(L);
    stack->autorelease();
    return stack;
}

void LuaStack::setDefaultLuaLoader(lua_CFunction loader)
{
    s_defaultLoader = loader;
}

lua_CFunction LuaStack::getDefaultLuaLoader()
{
    return s_defaultLoader ? s_defaultLoader : cocos2dx_engine_lua_loader;
}

void LuaStack::addModuleRegistrar(const std::string& name, std::function<void(lua_State*)> registrar)
{
    // A registrar with a name already in the list replaces the old one in place and keeps its
    // position in the run order. Registrars added after a stack's init do not reach that stack.
    for (auto& entry : moduleRegistrars()) {
        if (entry.first == name) {
            entry.second = std::move(registrar);
            return;
        }
    }
    moduleRegistrars().emplace_back(name, std::move(registrar));
}

LuaStack::~LuaStack()
{
    if (_state && _ownsState) {
        lua_close(_state);
    }
    _state = nullptr;
}

bool LuaStack::init()
{
    _state = luaL_newstate();
    _ownsState = true;
    luaL_openlibs(_state);
    toluafix_open(_state);

    static const luaL_Reg globalFunctions[] = {
        {"print", lua_print},
        {"release_print", lua_print},
        {nullptr, nullptr},
    };
    // luaL_register with a name leaves the named table, _G, on the stack, so it is popped at once.
    // print and release_print both log through lua_print.
    luaL_register(_state, "_G", globalFunctions);
    lua_pop(_state, 1);

    register_all_cocos2dx(_state);
    tolua_ScriptHandlerMgr_open(_state);
    // tolua.isnull is added only when the bindings created a tolua table.
    lua_script::rawGetGlobal(_state, "tolua");
    if (lua_istable(_state, -1)) {
        lua_pushcfunction(_state, tolua_bnd_isnulluserdata);
        lua_script::rawSetField(_state, -2, "isnull");
    }
    lua_pop(_state, 1);
    luaopen_lua_extensions(_state);
    // Registrars run in the order they were first added, and the guard drops whatever each one
    // leaves on the stack.
    for (auto& entry : moduleRegistrars()) {
        if (entry.second) {
            StackTopGuard guard(_state);
            entry.second(_state);
        }
    }
    lua_binding_resolve_inherited_methods(_state);  // for the registrars' classes too
    // Script calls start from an empty stack.
    lua_settop(_state, 0);

    // The engine loader goes into package.loaders last, after every binding is in place.
    addLuaLoader(getDefaultLuaLoader());
    return true;
}

bool LuaStack::initWithLuaState(lua_State* L)
{
    _state = L;
    _ownsState = false;
    return true;
}

void LuaStack::addSearchPath(const char* path)
{
    if (!path) {
        return;
    }
    // The guard restores the stack on the early return as well as at the normal end.
    StackTopGuard guard(_state);
    lua_script::rawGetGlobal(_state, "package");
    if (!lua_istable(_state, -1)) {
        return;
    }
    lua_script::rawGetField(_state, -1, "path");
    const char* current = lua_tostring(_state, -1);
    // Appends "<path>/?.lua" after the current path, so directories already listed are searched
    // first. For example, "./?.lua" with path "src" becomes "./?.lua;src/?.lua", and a missing
    // path gives ";src/?.lua".
    lua_pushfstring(_state, "%s;%s/?.lua", current ? current : "", path);
    // Index -3 is the package table, below the old and the new path strings.
    lua_script::rawSetField(_state, -3, "path");
}

void LuaStack::addLuaLoader(lua_CFunction func)
{
    if (!func) {
        return;
    }
    StackTopGuard guard(_state);
    lua_script::rawGetGlobal(_state, "package");
    if (!lua_istable(_state, -1)) {
        return;
    }
    lua_script::rawGetField(_state, -1, "loaders");
    if (!lua_istable(_state, -1)) {
        return;
    }
    lua_pushcfunction(_state, func);                 /* package loaders func */
    // Shifts entries 2 to n up by one, starting from the end so nothing is overwritten, then
    // stores `func` at index 2; the first loader stays first. For example, with four loaders,
    // entry 4 moves to 5, 3 to 4, 2 to 3, and func becomes entry 2.
    for (int i = static_cast<int>(lua_objlen(_state, -2)) + 1; i > 2; --i) {
        lua_rawgeti(_state, -2, i - 1);
        lua_rawseti(_state, -3, i);
    }
    lua_rawseti(_state, -2, 2);
}

void LuaStack::removeScriptObjectByObject(Ref* object)
{
    if (object) {
        // The object's script reference is found by the _luaID it carries.
        toluafix_remove_ccobject_by_refid(_state, object->_luaID);
    }
}

void LuaStack::removeScriptHandler(int handler)
{
    toluafix_remove_function_by_refid(_state, handler);
}

int LuaStack::reallocateScriptHandler(int handler)
{
    StackTopGuard guard(_state);
    // A handler id that no longer names a function gives 0; otherwise the same function gets a
    // further, new id.
    toluafix_get_function_by_refid(_state, handler);
    if (!lua_isfunction(_state, -1)) {
        return 0;
    }
    return toluafix_ref_function(_state, -1, 0);
}

int LuaStack::executeString(const char* codes)
{
    if (!codes) {
        return 0;
    }
    int top = lua_gettop(_state);
    // A chunk that fails to compile is logged and dropped, and 0 is returned, the same as for a
    // script that returns nothing.
    if (luaL_loadstring(_state, codes) != 0) {
        log("[LUA ERROR] %s", lua_tostring(_state, -1));
        lua_settop(_state, top);
        return 0;
    }
    int ret = executeFunction(0);
    lua_settop(_state, top);
    return ret;
}

int LuaStack::executeScriptFile(const char* filename)
{
    if (!filename) {
        return 0;
    }
    int top = lua_gettop(_state);
    // Calls the global require, so a module already in package.loaded is not run again; its return
    // value is converted like any function result.
    lua_script::rawGetGlobal(_state, "require");
    lua_pushstring(_state, filename);
    int ret = executeFunction(1);
    lua_settop(_state, top);
    return ret;
}

int LuaStack::executeGlobalFunction(const char* functionName)
{
    int top = lua_gettop(_state);
    lua_script::getGlobal(_state, functionName);
    if (!lua_isfunction(_state, -1)) {
        log("[LUA ERROR] name '%s' does not represent a Lua function", functionName);
        lua_settop(_state, top);
        return 0;
    }
    int ret = executeFunction(0);
    lua_settop(_state, top);
    return ret;
}

void LuaStack::clean()
{
    lua_settop(_state, 0);
}

void LuaStack::pushInt(int intValue)
{
    lua_pushinteger(_state, intValue);
}

void LuaStack::pushFloat(float floatValue)
{
    lua_pushnumber(_state, floatValue);
}

void LuaStack::pushLong(long longValue)
{
    lua_pushnumber(_state, static_cast<lua_Number>(longValue));
}

void LuaStack::pushBoolean(bool boolValue)
{
    lua_pushboolean(_state, boolValue ? 1 : 0);
}

void LuaStack::pushString(const char* stringValue)
{
    // A null string is pushed as nil, so there is still one slot and the caller's argument count
    // stays right.
    if (stringValue) {
        lua_pushstring(_state, stringValue);
    } else {
        lua_pushnil(_state);
    }
}

void LuaStack::pushString(const char* stringValue, int length)
{
    if (stringValue && length >= 0) {
        // Uses the length, so strings with embedded NUL bytes are kept whole.
        lua_pushlstring(_state, stringValue, static_cast<size_t>(length));
    } else {
        lua_pushnil(_state);
    }
}

void LuaStack::pushNil()
{
    lua_pushnil(_state);
}

void LuaStack::pushObject(Ref* objectValue, const char* typeName)
{
    object_to_luaval<Ref>(_state, typeName, objectValue);
}

void LuaStack::pushLuaValue(const LuaValue& value)
{
    switch (value.getType()) {
    case LuaValueType::INTEGER:
        pushInt(value.intValue());
        break;
    case LuaValueType::FLOAT:
        pushFloat(value.floatValue());
        break;
    case LuaValueType::BOOLEAN:
        pushBoolean(value.booleanValue());
        break;
    case LuaValueType::STRING:
        // Passing the size keeps any embedded NULs in the stored string.
        pushString(value.stringValue().c_str(), static_cast<int>(value.stringValue().size()));
        break;
    case LuaValueType::DICT:
        pushLuaValueDict(value.dictValue());
        break;
    case LuaValueType::ARRAY:
        pushLuaValueArray(value.arrayValue());
        break;
    case LuaValueType::OBJECT:
        pushObject(value.ccobjectValue(), value.getObjectTypename().c_str());
        break;
    default:
        // A value of no handled type becomes nil, which still takes one slot on the stack.
        pushNil();
    }
}

void LuaStack::pushLuaValueDict(const LuaValueDict& dict)
{
    lua_newtable(_state);
    for (const auto& entry : dict) {
        lua_pushstring(_state, entry.first.c_str());
        pushLuaValue(entry.second);
        // rawset stores under the string key without calling metamethods; the table sits at -3,
        // below the key and the value. Nested dicts and arrays recurse through pushLuaValue, and
        // each leaves one table.
        lua_rawset(_state, -3);
    }
}

void LuaStack::pushLuaValueArray(const LuaValueArray& array)
{
    lua_newtable(_state);
    int index = 1;
    for (const auto& value : array) {
        pushLuaValue(value);
        // Elements go to indexes 1, 2, and so on, in array order, as Lua sequences expect.
        lua_rawseti(_state, -2, index++);
    }
}

bool LuaStack::pushFunctionByHandler(int handler)
{
    toluafix_get_function_by_refid(_state, handler);
    if (!lua_isfunction(_state, -1)) {
        log("[LUA ERROR] function refid '%d' does not reference a Lua function", handler);
        // On failure the pushed value is popped, so the stack is as it was.
        lua_pop(_state, 1);
        return false;
    }
    return true;
}

int LuaStack::executeFunction(int numArgs)
{
    if (numArgs < 0) {
        numArgs = 0;
    }
    // The function sits below its arguments; with two arguments it is at -3.
    int functionIndex = -(numArgs + 1);
    if (!lua_isfunction(_state, functionIndex)) {
        log("[LUA ERROR] value at stack [%d] is not function", functionIndex);
        lua_pop(_state, numArgs + 1);
        return 0;
    }
    int base = lua_gettop(_state) - numArgs - 1; // below the function
    int traceback = 0;
    // The script's error handler, when it has one: a script's strict _G must not make every call fail.
    lua_script::rawGetGlobal(_state, "__G__TRACKBACK__");
    if (!lua_isfunction(_state, -1)) {
        lua_pop(_state, 1);
    } else {
        // The handler goes just below the function, giving the layout handler, function,
        // arguments, and pcall gets the handler's absolute index, base + 1.
        lua_insert(_state, base + 1);                // ... G func args
        traceback = base + 1;
    }

    ++_callFromLua;
    // One result is asked for, and it becomes the return value.
    int error = lua_script::pcall(_state, numArgs, 1, traceback);
    --_callFromLua;
    int ret = 0;
    if (error) {
        // With a message handler, the handler has reported the error already.
        if (traceback == 0) {
            const char* message = lua_tostring(_state, -1);
            log("[LUA ERROR] %s", message ? message : "(error object is not a string)");
        }
    } else {
        // A number is converted to int, a boolean gives 0 or 1, and anything else gives 0.
        ret = resultAsInt(_state, -1);
    }
    // Drops the handler, the result or error, and everything pushed for this call.
    lua_settop(_state, base);
    return ret;
}

int LuaStack::resultAsInt(lua_State* L, int index)
{
    if (lua_isnumber(L, index)) return i32_from_double(lua_tonumber(L, index));
    if (lua_isboolean(L, index)) return lua_toboolean(L, index);
    return 0;
}

int LuaStack::executeFunctionByHandler(int handler, int numArgs)
{
    if (numArgs < 0) {
        numArgs = 0;
    }
    // The arguments are already pushed, so `base` is the height below them; the function is pushed
    // next and moved under them.
    int base = lua_gettop(_state) - numArgs;
    int ret = 0;
    if (pushFunctionByHandler(handler)) {
        if (numArgs > 0) {
            lua_insert(_state, -(numArgs + 1));
        }
        ret = executeFunction(numArgs);
    }
    // Resets even when no function was found, so the caller's arguments never stay on the stack.
    lua_settop(_state, base < 0 ? 0 : base);
    return ret;
}

int LuaStack::executeFunction(int handler, int numArgs, int numResults,
                              const std::function<void(lua_State*, int)>& func)
{
    if (numArgs < 0) {
        numArgs = 0;
    }
    int base = lua_gettop(_state) - numArgs;
    if (base < 0) {
        base = 0;
    }
    if (!pushFunctionByHandler(handler)) {
        lua_settop(_state, base);
        return 0;
    }
    if (numArgs > 0) {
        lua_insert(_state, -(numArgs + 1));
    }
    int traceback = 0;
    // The script's error handler, when it has one: a script's strict _G must not make every call fail.
    lua_script::rawGetGlobal(_state, "__G__TRACKBACK__");
    if (!lua_isfunction(_state, -1)) {
        lua_pop(_state, 1);
    } else {
        lua_insert(_state, base + 1);
        traceback = base + 1;
    }
    ++_callFromLua;
    // Up to numResults values are kept for `func`, which reads them from the top before the stack
    // is cut back.
    int error = lua_script::pcall(_state, numArgs, numResults, traceback);
    --_callFromLua;
    if (error) {
        if (traceback == 0) {
            const char* message = lua_tostring(_state, -1);
            log("[LUA ERROR] %s", message ? message : "(error object is not a string)");
        }
    } else if (numResults > 0 && func) {
        func(_state, numResults);
    }
    lua_settop(_state, base);
    // Returns 1 for a successful call and 0 for any failure, not the script's own result.
    return error ? 0 : 1;
}

bool LuaStack::handleAssert(const char* msg)
{
    // _callFromLua is above zero only while a pcall from this stack is running, nested ones
    // included.
    if (_callFromLua == 0) {
        return false;
    }
    // Raising here would unwind native frames between the script and the assertion; report only.
    log("[LUA ERROR] ASSERT FAILED ON LUA EXECUTE: %s", msg ? msg : "unknown");
    return true;
}

int LuaStack::luaLoadBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName)
{
    if (!L) {
        // Without a state nothing can be pushed, so only the return code reports the failure.
        return LUA_ERRRUN;
    }
    if (!chunk || chunkSize < 0) {
        // A null chunk or a negative size pushes a message and reports a syntax error, so the
        // caller finds an error string on top, as after a real failed load.
        lua_pushstring(L, "no chunk to load");
        return LUA_ERRSYNTAX;
    }
    int r = luaL_loadbuffer(L, chunk, static_cast<size_t>(chunkSize), chunkName ? chunkName : "?");
    if (r != 0) {
        const char* kind = "unknown error";
        switch (r) {
        case LUA_ERRSYNTAX:
            kind = "syntax error during pre-compilation";
            break;
        case LUA_ERRMEM:
            kind = "memory allocation error";
            break;
        default:
            break;
        }
        const char* message = lua_tostring(L, -1);
        // The error message stays on the stack for the caller, which must pop it.
        log("[LUA ERROR] load \"%s\", error: %s. %s", chunkName ? chunkName : "?", kind, message ? message : "");
    }
    return r;
}

} // namespace cocos2d
