#pragma once
// The "ccui" module (the ui widgets) for scripts.
#include "tolua++.h"

// Registers module "ccui" with its classes and enumeration tables; called by register_all_cocos2dx.
int register_all_cocos2dx_ui(lua_State* L);
// The hand-written methods that take script functions (touch, click, check box and scroll view
// listeners); called after register_all_cocos2dx_ui.
int register_all_cocos2dx_ui_manual(lua_State* L);

// One per class, called inside the open module "ccui" (later code adds methods to these classes).
int lua_register_cocos2dx_ui_LayoutParameter(lua_State* L);
int lua_register_cocos2dx_ui_LinearLayoutParameter(lua_State* L);
int lua_register_cocos2dx_ui_Widget(lua_State* L);
int lua_register_cocos2dx_ui_Layout(lua_State* L);
int lua_register_cocos2dx_ui_Button(lua_State* L);
int lua_register_cocos2dx_ui_CheckBox(lua_State* L);
int lua_register_cocos2dx_ui_ImageView(lua_State* L);
int lua_register_cocos2dx_ui_Text(lua_State* L);
int lua_register_cocos2dx_ui_ScrollView(lua_State* L);
int lua_register_cocos2dx_ui_RichElement(lua_State* L);
int lua_register_cocos2dx_ui_RichElementText(lua_State* L);
int lua_register_cocos2dx_ui_RichElementImage(lua_State* L);
int lua_register_cocos2dx_ui_RichElementCustomNode(lua_State* L);
int lua_register_cocos2dx_ui_RichText(lua_State* L);
int lua_register_cocos2dx_ui_Helper(lua_State* L);
int lua_register_cocos2dx_ui_LoadingBar(lua_State* L);
int lua_register_cocos2dx_ui_Slider(lua_State* L);
