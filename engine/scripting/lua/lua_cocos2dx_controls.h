#pragma once
#include "tolua++.h"

// cc.Control and the extension's controls, with their cc.CONTROL_* constants; called inside the
// "cc" module.
void register_cocos2dx_controls(lua_State* L);

// The table view's and edit box's methods beyond the extension module's first binding; called
// inside the "cc" module after it.
void register_cocos2dx_extension_views(lua_State* L);
