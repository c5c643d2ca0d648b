#pragma once
// The scripts' packet class: `pkg_interface.DataCacheWrapper` (create, showMessageBox) and the
// method table "DataCacheWrapper_mt__".
#include <lua.hpp>

class DataCacheWrapper;

void zw_register_pkg_interface(lua_State* L);

// Pushes a new packet value holding one more reference to packet. False (nothing pushed) when the
// packet class is not registered.
bool zw_push_packet(lua_State* L, DataCacheWrapper* packet);
// The packet held by the packet value at index, or null.
DataCacheWrapper* zw_to_packet(lua_State* L, int index);
