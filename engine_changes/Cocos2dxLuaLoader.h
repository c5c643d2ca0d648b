#pragma once

struct lua_State;

extern "C" {
// The package searcher installed as package.loaders[2]: finds a module along package.path as an
// encoded script (".lcode"), a precompiled chunk (".luac") or source (".lua"), through the file
// utilities (archives and scrambled copies included). Answers 1 with the chunk (or the load error
// message), or 0 when no form exists. The first existing candidate ends the search, even when it
// then cannot be decoded.
int cocos2dx_lua_loader(lua_State* L);
}
