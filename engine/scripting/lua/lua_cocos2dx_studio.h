#pragma once
// The "ccs" module (armatures and the scene reader) for scripts.
#include "tolua++.h"

// Registers module "ccs" into the global table; called by register_all_cocos2dx.
int register_all_cocos2dx_studio(lua_State* L);
// The armature classes of module "ccs" (called inside the open module).
void register_cocos2dx_studio_armature(lua_State* L);
// The armature data records, skins, batch nodes, display managers and tweens, and the armature
// classes' further methods; called inside the "ccs" module after the armature classes.
void register_cocos2dx_studio_armature_data(lua_State* L);
// The UI reader, UI animations and scene components of module "ccs" (called inside the open module).
void register_cocos2dx_studio_gui(lua_State* L);
// cc.Component and the node's component methods (called inside the open module "cc").
void register_cocos2dx_component(lua_State* L);
