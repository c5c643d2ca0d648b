// Every function of every bound class, called with the wrong self, with a destroyed object and with
// arguments of the wrong kinds: each call either works or raises a Lua error; none may crash (the
// sanitizer builds run this too).
#include "lua_scene_fixture.h"

namespace {

// Adds nothing to LuaSceneTest; the scene-fixture setup is all the sweep needs.
class LuaSweepTest : public LuaSceneTest {};

} // namespace

TEST_F(LuaSweepTest, EveryBoundFunctionSurvivesWrongCalls)
{
    // A running scene and two frames come first, so functions are called against a director that
    // is actually running.
    eval("cc.Director:getInstance():runWithScene(cc.Scene:create())");
    frames(2);
    // The script collects every table in cc and, in each, every string-keyed function not starting
    // with '.' or '__', both sorted by name so the order is fixed. Each function is called under
    // pcall with four selves (a number, a destroyed node, the class table and a live sprite), each
    // combined with eight argument sets. The script returns "calls errors".
    std::string report = eval(R"(
        -- Functions that end the process's services or touch files are left out: wrong calls of
        -- them are covered by their own tests.
        local skip = {
            ["Director.endToLua"] = true, ["Director.purgeCachedData"] = true,
            ["SimpleAudioEngine.end"] = true, ["SimpleAudioEngine.destroyInstance"] = true,
            ["SpriteFrameCache.destroyInstance"] = true, ["AnimationCache.destroyInstance"] = true,
            ["GLProgramCache.destroyInstance"] = true, ["TextureCache.removeAllTextures"] = true,
            -- A script's own reference counting is its own: releasing what it did not retain frees
            -- an object the engine still holds, in any version of the engine.
            ["Ref.release"] = true, ["Ref.autorelease"] = true, ["Ref.retain"] = true,
            -- A node made its own user object holds itself for good (a leak, not a fault to catch).
            ["Node.setUserObject"] = true,
        }
        local skipClass = {FileUtils = true, UserDefault = true}
        local dead = cc.Node:create()
        dead:retain() dead:release() -- destroyed now: its value is cut loose
        local live = cc.Sprite:create()
        live:retain()
        local argSets = {
            {},
            {1, 2, 3},
            {"x", "y", "z"},
            {{}, {}, {}},
            {live, live},
            {dead},
            {function() end, 5},
            {true, false, nil, 7},
        }
        local calls, errors = 0, 0
        local names = {}
        for name, class in pairs(cc) do
            if type(class) == "table" and not skipClass[name] then
                names[#names + 1] = name
            end
        end
        table.sort(names)
        for _, name in ipairs(names) do
            local class = cc[name]
            local functions = {}
            for key, value in pairs(class) do
                if type(value) == "function" and type(key) == "string" and key:sub(1, 1) ~= "." and key:sub(1, 2) ~= "__" then
                    functions[#functions + 1] = key
                end
            end
            table.sort(functions)
            for _, fname in ipairs(functions) do
                if not skip[name .. "." .. fname] then
                    local fn = class[fname]
                    for _, selfValue in ipairs({42, dead, class, live}) do
                        for _, args in ipairs(argSets) do
                            calls = calls + 1
                            local ok = pcall(fn, selfValue, unpack(args))
                            if not ok then errors = errors + 1 end
                        end
                    end
                end
            end
        end
        live:release()
        return calls .. " " .. errors
    )");
    std::istringstream in(report);
    int calls = 0, errors = 0;
    in >> calls >> errors;
    // More than 10000 calls shows that the walk really reached the bindings.
    EXPECT_GT(calls, 10000) << report;
    // Most wrong calls must be refused with a Lua error rather than run.
    EXPECT_GT(errors, calls / 2) << report;
    // Frames must still draw after the sweep, which left the scene in whatever state the calls
    // produced.
    frames(2);
    // No call may leave values behind on the stack.
    EXPECT_EQ(0, lua_gettop(L()));
}
