#pragma once
// Script methods of the widget and rich-text additions. They never raise a script error: a call
// with the wrong number or kind of arguments, or on something that is not a live object of the
// class, does nothing (the outline setter then applies its default outline).
struct lua_State;

// element:addTapEvent(function() end)
int lua_cocos2dx_ui_RichElement_addTapEvent(lua_State* L);
// textElement:setOutLine({r=, g=, b=, a=}, size); defaults: colour (0, 0, 0, 0), size 3
int lua_cocos2dx_ui_RichElementText_setOutLine(lua_State* L);
// widget:setSoundEnabled(bool)
int lua_cocos2dx_ui_Widget_setSoundEnabled(lua_State* L);
// widget:isSoundEnabled() -> bool
int lua_cocos2dx_ui_Widget_isSoundEnabled(lua_State* L);
// protectedNode:setProtectedNodeAlphaTest(threshold), registered in cc.ProtectedNode
int lua_cocos2dx_ui_Widget_setProtectedNodeAlphaTest(lua_State* L);

// Adds the five methods above to ccui.RichElement, ccui.RichElementText, ccui.Widget and
// cc.ProtectedNode of a state whose engine modules are being registered (run as an engine
// binding extension, inside the global module).
void register_lua_cocos2dx_additions(lua_State* L);
