#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <lua.hpp>

using Bytes = std::vector<uint8_t>;

// "0D FF 01" -> bytes.
Bytes hex(const std::string& text);
std::string toHex(const Bytes& bytes);
std::string toHex(const uint8_t* bytes, size_t length);

// A real LuaJIT state with the standard libraries, the packet class, the bit flags and two helpers
// for byte blocks: mkblock(string) -> block, blockstr(block) -> string.
struct LuaFixtureState {
    LuaFixtureState();
    ~LuaFixtureState();
    // Runs code; returns "" on success, else the error message.
    std::string run(const std::string& code);
    lua_State* L;
};
