#pragma once
struct lua_State;

// The text input, character-map and bitmap-font texts, list and page views, relative layout
// parameters and boxes of module "ccui", with their event tables; called after the ui module's own
// registration.
int register_all_cocos2dx_ui_more(lua_State* L);
