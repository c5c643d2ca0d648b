#pragma once
// Class tables that answer for their ancestors: cc.Sprite.getTag is cc.Node's getTag, as scripts
// calling a parent's method through a subclass's table expect.
extern "C" {
#include <lua.h>
}

// Makes every class registered so far in L look its inherited methods up through its base
// classes when indexed as a table. Instances are looked up as before. Safe to call again after
// more classes are registered.
void lua_binding_resolve_inherited_methods(lua_State* L);
