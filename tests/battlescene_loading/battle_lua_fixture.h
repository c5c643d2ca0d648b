#pragma once
// A real Lua engine with the battle functions for scripts, a file layer rooted at the build tree
// (which holds the compiled battle schema) and a battle hook table that reads files through it.
#include <string>
#include <vector>

#include "../lua/lua_fixture.h"
#include "battlefield/battle_types.h"

class BattleLuaTest : public LuaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the director with a windowless one of 1280 x 768; with `exactFit` the design
    // resolution is the same size.
    static void makeDirector(bool exactFit = true);
    // The demo's art before the build tree as the search paths, and the battle functions for
    // scripts registered in the test's state.
    void useDemoTree();
    // Registers one C function as a global of the test's Lua state.
    void registerFunction(const char* name, int (*fn)(lua_State*));
    // The bytes of the byte block (or string) that a chunk returns.
    std::string messageOf(const std::string& code);
    // The error text of a chunk that must fail ("" when it succeeded).
    std::string errorOf(const std::string& code);
};

// A decoded setup message, for checking what the builders wrote.
struct DecodedBattle {
    explicit DecodedBattle(const std::string& bytes);
    ~DecodedBattle();
    DecodedBattle(const DecodedBattle&) = delete;
    DecodedBattle& operator=(const DecodedBattle&) = delete;
    // The units in slot order.
    std::vector<role*> units();
    battlefield bf;
    int decodeResult;
};
