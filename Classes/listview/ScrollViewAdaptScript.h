#pragma once
// How the list view's cells and data sources reach the scripts: a handler id names a script
// function in the main Lua state; calls are protected and a failure counts as no answer.
#include <functional>

#include <lua.hpp>

namespace listview {

// Calls the function of `handler` with the arguments `pushArgs` pushes (it answers their number),
// asking for `nresults` results. On success `readResults` sees them on top of the stack and true is
// answered; a missing function, a missing state or an error answers false. The stack is left as
// it was.
bool callHandler(int handler, const std::function<int(lua_State*)>& pushArgs, int nresults,
                 const std::function<void(lua_State*)>& readResults);

// Removes the function of `handler` from the handler table; ids below 1 name nothing.
void releaseHandler(int handler);

// A registry reference to one script value, released when this goes (or on reset). Keeps a
// userdata, and the native object it owns, alive while native code still uses it.
class ScriptRef {
public:
    ScriptRef() = default;
    // References the value at `index` of L. The reference is released through `releaser` when one
    // is given (the state's main thread, for a reference taken inside a coroutine that may end
    // first), else through L.
    ScriptRef(lua_State* L, int index, lua_State* releaser = nullptr);
    ~ScriptRef() { reset(); }
    ScriptRef(ScriptRef&& other) noexcept;
    ScriptRef& operator=(ScriptRef&& other) noexcept;
    ScriptRef(const ScriptRef&) = delete;
    ScriptRef& operator=(const ScriptRef&) = delete;

    void reset();
    bool valid() const { return _L != nullptr; }

private:
    lua_State* _L = nullptr;
    int _ref = LUA_NOREF;
};

} // namespace listview
