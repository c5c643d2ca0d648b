#pragma once
// The registration functions of the native modules offered to the scripts, in one place, so the
// Lua boot can call them in its fixed order.
struct lua_State;

void zw_register_pkg_interface(lua_State* L);
void battlefield_register_script(lua_State* L);
void socket_register_script(lua_State* L);
void MathBit_register_script(lua_State* L);
void playlog_register_script(lua_State* L);
void thirdparty_sdk_register(lua_State* L);
void webview_register_script(lua_State* L);
void world_filter_init(lua_State* L);
void MyNotification_register_script(lua_State* L);
void lua_register_ScrollviewAdapt_interface(lua_State* L);
void lua_register_DownloadMgr_interface(lua_State* L);
void lua_register_HttpClientGet_interface(lua_State* L);
