#pragma once
// One Lua state with the engine's modules, and the native side's ways of calling into it.
#include <functional>
#include <string>

#include "tolua++.h"
#include "base/CCRef.h"
#include "CCLuaValue.h"

namespace cocos2d {

class LuaStack : public Ref {
public:
    static LuaStack* create();
    // Wraps an existing state without owning it (no modules are registered).
    static LuaStack* attach(lua_State* L);

    // The package searcher every new stack installs at package.loaders[2]. The program installs its
    // own (archive-aware, encoded scripts) before it makes its first Lua engine; without one the stack
    // installs the engine's plain loader, which finds ".luac" and ".lua" files along package.path
    // through the file utilities.
    static void setDefaultLuaLoader(lua_CFunction loader);
    static lua_CFunction getDefaultLuaLoader();

    // Modules registered into every new stack after the engine's own ones (in the order added).
    static void addModuleRegistrar(const std::string& name, std::function<void(lua_State*)> registrar);

    ~LuaStack() override;

    lua_State* getLuaState() { return _state; }

    // Appends "path/?.lua" to package.path.
    virtual void addSearchPath(const char* path);
    // Inserts a package searcher at package.loaders[2], after the preload searcher.
    virtual void addLuaLoader(lua_CFunction func);

    virtual void removeScriptObjectByObject(Ref* object);
    virtual void removeScriptHandler(int handler);
    // Stores the function of handler under a new id and answers that id (0 when there is none).
    virtual int reallocateScriptHandler(int handler);

    // Each of these leaves the stack as it found it and answers the chunk's or function's first result
    // as an integer (numbers and booleans; 0 otherwise and on error). Errors are logged or handed to
    // __G__TRACKBACK__, never raised to the caller.
    virtual int executeString(const char* codes);
    // Runs `require` of the name.
    virtual int executeScriptFile(const char* filename);
    virtual int executeGlobalFunction(const char* functionName);
    // Drops everything on the stack.
    virtual void clean();

    virtual void pushInt(int intValue);
    virtual void pushFloat(float floatValue);
    virtual void pushLong(long longValue);
    virtual void pushBoolean(bool boolValue);
    virtual void pushString(const char* stringValue);
    virtual void pushString(const char* stringValue, int length);
    virtual void pushNil();
    virtual void pushObject(Ref* objectValue, const char* typeName);
    virtual void pushLuaValue(const LuaValue& value);
    virtual void pushLuaValueDict(const LuaValueDict& dict);
    virtual void pushLuaValueArray(const LuaValueArray& array);
    // Pushes the function of a handler id; false (nothing pushed) when the id names no function.
    virtual bool pushFunctionByHandler(int handler);

    // Calls the function below numArgs arguments on the stack, in protected mode with the global
    // __G__TRACKBACK__ as message handler when it is a function. The function and its arguments are
    // consumed; answers the first result as resultAsInt reads it.
    virtual int executeFunction(int numArgs);
    // A handler's result as the engine reads it: a number (or a string that reads as one) truncated
    // to an integer, a boolean as 1 or 0, anything else (nil, other strings, tables) as 0.
    static int resultAsInt(lua_State* L, int index);
    // Calls the handler's function with the numArgs values on top of the stack as arguments; the
    // arguments are consumed whether or not the call happens.
    virtual int executeFunctionByHandler(int handler, int numArgs);
    // As above, with numResults results handed to func(L, numResults) while they are on the stack.
    virtual int executeFunction(int handler, int numArgs, int numResults,
                                const std::function<void(lua_State*, int)>& func);

    virtual bool handleAssert(const char* msg);

    // Loads a chunk without running it: on success the function is pushed and 0 answered; on failure
    // the error is logged, its message pushed and the Lua error code answered.
    int luaLoadBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName);

protected:
    LuaStack() = default;
    bool init();
    bool initWithLuaState(lua_State* L);

    lua_State* _state = nullptr;
    bool _ownsState = true;
    int _callFromLua = 0;
};

} // namespace cocos2d

// The engine's `print`: writes its arguments, separated by tabs, to the engine log.
int lua_print(lua_State* L);
// Registers "socket.core" and "mime.core" in package.preload.
void luaopen_lua_extensions(lua_State* L);
