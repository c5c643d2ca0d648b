// The Lua state of a skill: its memory (an arena per state) and its standard libraries, some of
// which open on first use. Scripts must see what a state with every library open shows them.
#include "skill_fixture.h"

#include "script_arena.h"
#include "script_libraries.h"

namespace {

// Runs a chunk that returns one value and answers it as text (or the error).
std::string run_chunk(lua_State* L, const std::string& code) {
    if (luaL_loadbuffer(L, code.data(), code.size(), "=case") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string err = std::string("error: ") + lua_tostring(L, -1);
        lua_pop(L, 1);
        return err;
    }
    const char* out = lua_tostring(L, -1);
    std::string text = out ? out : std::string("(") + luaL_typename(L, -1) + ")";
    lua_pop(L, 1);
    return text;
}

// Work that takes blocks of every size the arena handles: from a few bytes to far beyond its
// small-block limit, grown, shrunk and freed again, with the collector running in between.
const char* const kWorkloads[] = {
    // Strings across the small-block limit, built up piece by piece and dropped.
    "local parts, sum = {}, 0\n"
    "for i = 1, 600 do\n"
    "  local s = string.rep(string.char(65 + i % 26), i * 3)\n"
    "  parts[#parts + 1] = s\n"
    "  sum = (sum * 31 + #s + s:byte(-1)) % 1000000007\n"
    "  if i % 50 == 0 then parts = {} collectgarbage() end\n"
    "end\n"
    "return sum .. ':' .. #table.concat(parts)",
    // Arrays and hashes grown from empty to thousands of slots, then emptied and refilled.
    "local t, h = {}, {}\n"
    "for i = 1, 5000 do t[i] = i * i; h['k' .. i] = i end\n"
    "for i = 5000, 1, -1 do if i % 3 ~= 0 then t[i] = nil; h['k' .. i] = nil end end\n"
    "collectgarbage()\n"
    "local n, s = 0, 0\n"
    "for k, v in pairs(h) do n = n + 1; s = s + v end\n"
    "for i = 1, 2000 do h[i] = {i, tostring(i)} end\n"
    "collectgarbage()\n"
    "return n .. ':' .. s .. ':' .. #h .. ':' .. h[1999][2]",
    // Closures, upvalues and coroutines that are made and dropped in numbers.
    "local total = 0\n"
    "for round = 1, 200 do\n"
    "  local co = coroutine.wrap(function(a)\n"
    "    local acc = {}\n"
    "    for i = 1, 20 do acc[i] = function() return a + i end; a = coroutine.yield(acc[i]()) end\n"
    "    return a\n"
    "  end)\n"
    "  local v = co(round)\n"
    "  for i = 1, 20 do v = co(v % 97) end\n"
    "  total = (total + v) % 65521\n"
    "end\n"
    "collectgarbage()\n"
    "return total",
};

size_t run_workload_rounds(lua_State* L, const char* code, int rounds) {
    for (int i = 0; i < rounds; ++i) run_chunk(L, code);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return script_arena_reserved(L);
}

}  // namespace

TEST(ScriptArena, ArenaStatesComputeWhatHeapStatesCompute) {
    lua_State* reference = luaL_newstate();
    luaL_openlibs(reference);
    lua_State* arena = script_arena_newstate();
    ASSERT_TRUE(arena);
    luaL_openlibs(arena);
    for (const char* code : kWorkloads) {
        std::string want = run_chunk(reference, code);
        ASSERT_EQ(want.rfind("error", 0), std::string::npos) << want;
        // Twice: the second run takes its blocks from what the first one gave back.
        EXPECT_EQ(run_chunk(arena, code), want) << code;
        EXPECT_EQ(run_chunk(arena, code), want) << code;
    }
    lua_close(reference);
    script_arena_close(arena);
    script_arena_close(nullptr);
}

TEST(ScriptArena, AStateThatRunsLongReusesItsMemory) {
    // A skill state lives for the whole battle and runs its script again and again: freed blocks
    // must serve later requests, or its memory would grow with every cast.
    for (const char* code : kWorkloads) {
        lua_State* L = script_arena_newstate();
        ASSERT_TRUE(L);
        luaL_openlibs(L);
        size_t settled = run_workload_rounds(L, code, 3);
        size_t later = run_workload_rounds(L, code, 30);
        EXPECT_LE(later, settled + settled / 4) << code;
        script_arena_close(L);
    }
}

TEST(ScriptArena, ANewStateNeedsLittleMoreThanItsFirstPiece) {
    lua_State* L = script_arena_newstate();
    ASSERT_TRUE(L);
    script_open_libraries(L);
    // The state's main record and the opened libraries: a few tens of KiB, not hundreds.
    EXPECT_LT(script_arena_reserved(L), 128u * 1024u);
    script_arena_close(L);
}

// What a script sees of the libraries, asked of a skill state (from inside a cast, where the
// coroutine has an environment of its own) and of a state with every library opened at once.
TEST_F(SkillTest, ScriptsSeeTheLibrariesOfAFullyOpenedState) {
    const char* const kCases[] = {
        "return type(io) .. type(os) .. type(debug) .. type(package) .. type(jit)",
        "return type(require) .. type(module) .. type(io.write) .. type(os.time)",
        "return tostring(require('io') == io and require('os') == os and require('jit') == jit)",
        "return tostring(package.loaded.io == io and package.loaded.debug == debug)",
        // package.loaded lists every library as soon as a script can look at it.
        "local n = 0 for _, k in ipairs({'_G', 'package', 'coroutine', 'table', 'io', 'os', 'string',"
        " 'math', 'debug', 'bit', 'jit'}) do if package.loaded[k] then n = n + 1 end end return n",
        "local r = debug.getregistry()._LOADED return tostring(r.io ~= nil and r.os ~= nil)",
        // A script's own value under a library's name wins, and the library is still registered.
        "io = 5 return tostring(io) .. type(package.loaded.io)",
        "os = nil return tostring(os) .. type(package.loaded.os)",
        "rawset(_G, 'os', 'mine') return os .. type(require('os'))",
        "local function f() return debug end return type(f()) .. tostring(rawget(_G, 'debug') == debug)",
        "return tostring(UNDEFINED_NAME) .. type(string.format) .. ('x'):rep(3)",
        "NEW_GLOBAL = 7 return tostring(rawget(_G, 'NEW_GLOBAL'))",
        "return type(require('ffi').new)",
        "return tostring(pcall(require, 'no_such_module'))",
    };
    int id = 300;
    for (const char* code : kCases) {
        lua_State* full = luaL_newstate();
        luaL_openlibs(full);
        std::string want = run_chunk(full, code);
        lua_close(full);

        skill_script(id, std::string("local function body()\n") + code + "\nend\nRESULT = tostring(body())\n");
        role* u = stand(0, 100, 0);
        skill* s = skill_new(id, u, 0);
        ASSERT_TRUE(s && s->host.L) << code;
        EXPECT_EQ(skill_cast(s, u, 0), 0) << code;
        EXPECT_EQ(global_text(s, "RESULT"), want) << code;
        skill_release(s);
        ++id;
    }
}

TEST_F(SkillTest, ALibraryOpenedInOneCastIsTheSameInTheNext) {
    // Opened from inside a cast, a library lands in the state's globals, not in the cast's own
    // environment: later casts and native reads find the same table.
    skill_script(320, "if FIRST == nil then FIRST = io else SAME = tostring(FIRST == io) end\n");
    role* u = stand(0, 100, 0);
    skill* s = skill_new(320, u, 0);
    ASSERT_TRUE(s && s->host.L);
    EXPECT_EQ(skill_cast(s, u, 0), 0);
    EXPECT_EQ(skill_cast(s, u, 0), 0);
    EXPECT_EQ(global_text(s, "SAME"), "true");
    lua_State* L = s->host.L;
    lua_pushstring(L, "io");
    lua_rawget(L, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
    skill_release(s);
}
