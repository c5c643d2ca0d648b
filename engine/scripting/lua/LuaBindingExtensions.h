#pragma once
// Methods a program adds to the engine's script classes. The program lists its registration
// functions once at start; every Lua state then runs them after the engine's own modules are
// registered (inside the global module) and before inherited methods are copied down, so an
// added method reaches the subclasses as the engine's own do.
struct lua_State;

namespace cocos2d {

using LuaBindingExtension = void (*)(lua_State* L);

// Adds a registration function; adding the same one again changes nothing.
void lua_binding_add_extension(LuaBindingExtension extension);
// Runs the listed functions in the order they were added.
void lua_binding_run_extensions(lua_State* L);

} // namespace cocos2d
