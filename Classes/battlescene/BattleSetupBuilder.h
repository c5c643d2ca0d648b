// Battle setup messages made on the device: from Lua tables, the fixed four-unit test battle, or
// a stored message read from a file. Each builder fills a temporary battle as a decoded one would
// be filled, enters its units and encodes it.
#pragma once

struct lua_State;

// The test battle (three heroes against one strong hero, scene 30013) encoded into out. Returns
// the message length, or 0 when the message does not fit size bytes (out is not filled then).
int createSkillTestBattle(const char* title, const char* name1, const char* name2, const char* name3,
                          const char* name4, char* out, unsigned long size);

// Lua: createBattleData(config, unit, unit, ...) -> setup message (byte block).
int lua_createBattleData(lua_State* L);
// Lua: createSkillTestBattleData([title], [name1], [name2], [name3], [name4]) -> setup message.
int lua_createSkillTestBattleData(lua_State* L);
// Lua: readUserDataFromFile(path) -> a userdata holding exactly the file's bytes.
int lua_readUserDataFromFile(lua_State* L);
