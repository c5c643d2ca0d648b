// The whole list of Lua names the engine 3.2 registers, walked in a real Lua engine with an offscreen
// GL view: each name is called with each argument count the list gives for it (on an object of its
// class where one can be made without arguments, else on its class table), and a count the binding
// refuses is a fault. Arguments are a value no binding converts (a coroutine), so that a count that
// fits ends in an argument complaint and nothing is done; counts of zero really call the function,
// except for the names that end objects or the process. A second walk gives nil once to each
// object argument of each name, with values of the expected kinds elsewhere, and uses what the call
// left behind for a frame: nothing may crash. Then samples of each family, checked
// against what 3.2 does: creators, blend functions, a layer's script functions, the gl module (a
// program drawn, its pixels read back; "lua_gl_program.png" in the build folder), cc.utils and the
// names that only log here.
#include <fstream>
#include <map>

#include "../render/render_fixture.h"
#include "2d/CCLabelBMFont.h"
#include "2d/CCLabelTTF.h"
#include "LuaBasicConversions.h"
#include "base/CCEventAcceleration.h"
#include "base/CCEventKeyboard.h"
#include "lua_binding_list.h"
#include "lua_small_offscreen_fixture.h"
#include "temp_folder.h"

namespace {

// Defines the walk's global Lua helpers; makers, neverBare and the transition helper stay local to
// the chunk. walk_receiver caches one answer per path. It tries the path's maker first. For
// cc.Transition paths it then tries create(1, scene) and create(1, scene, false). Last come
// getInstance, create and new. It keeps the first non-nil, non-table result of a try that did not
// raise, retained through walk_keep. Otherwise it answers the class table, or false when
// lua_binding_table finds none. A cached false is still not nil, so that path is never looked up
// again.
const char* kWalkLua = R"(
    local sentinel = coroutine.create(function() end)

    -- Objects that need arguments to be made.
    local makers = {
        ["cc.Action"] = function() return cc.MoveBy:create(1, cc.p(1, 1)) end,
        ["cc.FiniteTimeAction"] = function() return cc.MoveBy:create(1, cc.p(1, 1)) end,
        ["cc.ActionInterval"] = function() return cc.MoveBy:create(1, cc.p(1, 1)) end,
        ["cc.Sprite"] = function() return cc.Sprite:create() end,
        ["cc.SpriteFrame"] = function() return cc.SpriteFrame:createWithTexture(walk_texture(), cc.rect(0, 0, 1, 1)) end,
        ["cc.ParticleSystem"] = function() return cc.ParticleSystemQuad:createWithTotalParticles(4) end,
        ["cc.GLViewProtocol"] = function() return cc.Director:getInstance():getOpenGLView() end,
        ["cc.TableView"] = function() return cc.TableView:create(cc.size(10, 10)) end,
        ["cc.ScrollView"] = function() return cc.ScrollView:create(cc.size(10, 10)) end,
        ["cc.GridBase"] = function() return cc.Grid3D:create(cc.size(2, 2)) end,
        ["cc.GLProgramState"] = function()
            return cc.GLProgramState:getOrCreateWithGLProgram(cc.GLProgramCache:getInstance():getGLProgram("ShaderPositionTextureColor"))
        end,
        ["cc.SpriteBatchNode"] = function() return cc.SpriteBatchNode:createWithTexture(walk_texture()) end,
        ["cc.ParticleBatchNode"] = function() return cc.ParticleBatchNode:createWithTexture(walk_texture()) end,
        ["cc.ProgressTimer"] = function() return cc.ProgressTimer:create(cc.Sprite:create()) end,
        ["cc.ProtectedNode"] = function() return ccui.Widget:create() end,
        ["cc.MenuItemSprite"] = function() return cc.MenuItemSprite:create(cc.Sprite:create(), cc.Sprite:create()) end,
        ["cc.MenuItemLabel"] = function() return cc.MenuItemLabel:create(cc.Label:create()) end,
        ["cc.MotionStreak"] = function() return cc.MotionStreak:create(1, 1, 4, cc.c3b(255, 255, 255), walk_texture()) end,
        ["cc.AtlasNode"] = function() return cc.LabelAtlas:_create() end,
        ["cc.AnimationFrame"] = function() return cc.AnimationFrame:create(walk_frame(), 1) end,
        ["cc.Speed"] = function() return cc.Speed:create(cc.RepeatForever:create(cc.MoveBy:create(1, cc.p(1, 1))), 1) end,
        ["cc.RepeatForever"] = function() return cc.RepeatForever:create(cc.MoveBy:create(1, cc.p(1, 1))) end,
        ["cc.CallFunc"] = function() return cc.CallFunc:create(function() end) end,
        ["cc.TargetedAction"] = function() return cc.TargetedAction:create(cc.Node:create(), cc.MoveBy:create(1, cc.p(1, 1))) end,
        ["cc.Event"] = function() return cc.EventCustom:new("walk") end,
        ["cc.EventListener"] = function() return cc.EventListenerCustom:create("walk", function() end) end,
        ["cc.EventMouse"] = function() return cc.EventMouse:new(0) end,
        ["cc.Scene"] = function() return cc.Scene:create() end,
        ["cc.TransitionScene"] = function() return cc.TransitionFade:create(1, cc.Scene:create()) end,
        ["cc.Twirl"] = function() return cc.Twirl:create(1, cc.size(2, 2), cc.p(0, 0), 1, 1) end,
        ["cc.Ripple3D"] = function() return cc.Ripple3D:create(1, cc.size(2, 2), cc.p(0, 0), 10, 1, 1) end,
        ["cc.Lens3D"] = function() return cc.Lens3D:create(1, cc.size(2, 2), cc.p(0, 0), 10) end,
        ["cc.WavesTiles3D"] = function() return cc.WavesTiles3D:create(1, cc.size(2, 2), 1, 1) end,
        ["cc.Waves3D"] = function() return cc.Waves3D:create(1, cc.size(2, 2), 1, 1) end,
        ["cc.Waves"] = function() return cc.Waves:create(1, cc.size(2, 2), 1, 1, true, true) end,
        ["cc.Liquid"] = function() return cc.Liquid:create(1, cc.size(2, 2), 1, 1) end,
        ["cc.JumpTiles3D"] = function() return cc.JumpTiles3D:create(1, cc.size(2, 2), 1, 1) end,
        ["cc.FadeOutTRTiles"] = function() return cc.FadeOutTRTiles:create(1, cc.size(2, 2)) end,
        ["cc.FadeOutUpTiles"] = function() return cc.FadeOutUpTiles:create(1, cc.size(2, 2)) end,
        ["cc.TurnOffTiles"] = function() return cc.TurnOffTiles:create(1, cc.size(2, 2)) end,
        ["cc.ShuffleTiles"] = function() return cc.ShuffleTiles:create(1, cc.size(2, 2), 1) end,
        ["cc.GridAction"] = function() return cc.Waves3D:create(1, cc.size(2, 2), 1, 1) end,
        ["cc.Grid3DAction"] = function() return cc.Waves3D:create(1, cc.size(2, 2), 1, 1) end,
        ["cc.TiledGrid3DAction"] = function() return cc.WavesTiles3D:create(1, cc.size(2, 2), 1, 1) end,
        ["cc.Repeat"] = function() return cc.Repeat:create(cc.MoveBy:create(1, cc.p(1, 1)), 2) end,
        ["cc.Follow"] = function() return cc.Follow:create(cc.Node:create()) end,
        ["cc.ActionEase"] = function() return cc.EaseIn:create(cc.MoveBy:create(1, cc.p(1, 1)), 2) end,
        ["cc.EaseRateAction"] = function() return cc.EaseIn:create(cc.MoveBy:create(1, cc.p(1, 1)), 2) end,
        ["cc.EaseElastic"] = function() return cc.EaseElasticIn:create(cc.MoveBy:create(1, cc.p(1, 1)), 0.3) end,
        ["cc.EaseBezierAction"] = function() return cc.EaseBezierAction:create(cc.MoveBy:create(1, cc.p(1, 1))) end,
        ["cc.Animate"] = function() return cc.Animate:create(cc.Animation:create()) end,
        ["cc.FadeIn"] = function() return cc.FadeIn:create(1) end,
        ["cc.FadeOut"] = function() return cc.FadeOut:create(1) end,
        ["cc.OrbitCamera"] = function() return cc.OrbitCamera:create(1, 1, 0, 0, 0, 0, 0) end,
        ["cc.EventCustom"] = function() return cc.EventCustom:new("walk") end,
        ["ccs.Armature"] = function() return ccs.Armature:create() end,
        ["ccs.Bone"] = function() return ccs.Bone:create() end,
        ["cc.TMXTiledMap"] = function()
            return cc.TMXTiledMap:createWithXML('<map version="1.0" orientation="orthogonal" width="1" height="1"/>', "")
        end,
    }
    local texture
    function walk_texture()
        if not texture then
            texture = cc.RenderTexture:create(4, 4):getSprite():getTexture()
            texture:retain()
        end
        return texture
    end
    -- The texture and the receivers are kept for the whole walk (frames may run in it); the walk's
    -- end lets them go.
    local kept = {}
    function walk_keep(object)
        object:retain()
        kept[#kept + 1] = object
    end
    function walk_done()
        if texture then texture:release() end
        texture = nil
        for _, object in ipairs(kept) do object:release() end
        kept = {}
    end
    function walk_frame() return cc.SpriteFrame:createWithTexture(walk_texture(), cc.rect(0, 0, 1, 1)) end

    -- Names that end an object, a singleton or the process when called: never called bare.
    local neverBare = {
        release = true, autorelease = true, retain = true, ["end"] = true, endToLua = true,
        restart = true, purgeDirector = true, mainLoop = true, drawScene = true, destroyInstance = true,
        popScene = true, popToRootScene = true, onEnter = true, onExit = true,
        onEnterTransitionDidFinish = true, onExitTransitionDidStart = true, cleanup = true,
        removeAllEventListeners = true, run = true, exit = true,
    }

    -- A transition is made from a time and a scene (the page turn also asks for its direction).
    local function transition(class)
        return function() return class:create(1, cc.Scene:create(), false) end
    end

    local receivers = {}
    function walk_receiver(path)
        if receivers[path] ~= nil then return receivers[path] end
        local class = lua_binding_table(path)
        local made = false
        local function try(f)
            if made then return end
            local ok, v = pcall(f)
            if ok and v ~= nil and type(v) ~= "table" then made = v end
        end
        if makers[path] then try(makers[path]) end
        if class and path:find("^cc%.Transition") then
            try(function() return class:create(1, cc.Scene:create()) end)
            try(transition(class))
        end
        if class then
            if rawget(class, "getInstance") or class.getInstance then try(function() return class:getInstance() end) end
            if class.create then try(function() return class:create() end) end
            if class.new then try(function() return class:new() end) end
        end
        if made and made.retain then walk_keep(made) end
        receivers[path] = made or class or false
        return receivers[path]
    end

    -- Calls path:name with n arguments; answers false and the error message, or true.
    function walk_call(path, name, n)
        local fn = lua_binding_lookup(path, name)
        if type(fn) ~= "function" then return false, "not a function" end
        if n == 0 and neverBare[name] then return true end
        local args = {}
        for i = 1, n do args[i] = sentinel end
        if path == "gl" or path == "cc.DrawPrimitives" then
            return pcall(fn, unpack(args, 1, n))
        end
        -- An object first; a static function (create...) refuses it and is called on its class.
        local ok, err = pcall(fn, walk_receiver(path), unpack(args, 1, n))
        if not ok and tostring(err):find("must be called with ':'", 1, true) then
            return pcall(fn, lua_binding_table(path), unpack(args, 1, n))
        end
        return ok, err
    end
)";

// For the nil walk: arguments learned from what the bindings say they expect. walk_args holds the
// values of one call (n of them; the sentinel where nothing is known yet).
const char* kNilWalkLua = R"lua(
    local sentinel = coroutine.create(function() end)
    local plain = {
        ["boolean"] = function() return false end,
        ["point {x, y}"] = function() return cc.p(1, 1) end,
        ["size {width, height}"] = function() return cc.size(2, 2) end,
        ["rect {x, y, width, height}"] = function() return cc.rect(0, 0, 1, 1) end,
        ["colour {r, g, b}"] = function() return cc.c3b(1, 2, 3) end,
        ["colour {r, g, b, a}"] = function() return cc.c4b(1, 2, 3, 4) end,
        ["colour {r, g, b, a} of 0..1"] = function() return cc.c4f(0.1, 0.2, 0.3, 0.4) end,
        ["blend function {src, dst}"] = function() return {src = 1, dst = 771} end,
    }
    -- A value of the kind a refusal expected ("number", "cc.Node", "cc.Texture2D or texture
    -- name"...), or nil when the walk cannot make one.
    local function valueOf(expected)
        if plain[expected] then return plain[expected]() end
        if expected:find("^number") then return 1 end
        if expected:find("^string") then return "walk" end
        if expected:find("^function") then return function() end end
        if expected:find("{x, y, z}", 1, true) then return {x = 0, y = 0, z = 0} end
        if expected:find("^table") then return {} end
        local class = expected:match("^(%a+%.[%w_]+)")
        if class and walk_is_class(0, class) then
            local object = walk_receiver(class)
            if type(object) == "userdata" then return object end
        end
        return nil
    end
    -- Whether an expected kind names a bound class, which is an object argument.
    function walk_is_class(_, expected)
        local class = expected:match("^(%a+%.[%w_]+)")
        return class ~= nil and class ~= "cc.Handler" and lua_binding_table(class) ~= nil
    end
    -- Shows the receiver of path in the running scene (a node) or runs it on a sprite there (an
    -- action) until the next exercise.
    local shown = {}
    function walk_exercise(_, path)
        for _, node in ipairs(shown) do node:removeFromParent() end
        shown = {}
        local r = walk_receiver(path)
        if type(r) ~= "userdata" then return end
        local scene = cc.Director:getInstance():getRunningScene()
        local kind = tolua.type(r)
        if r.addChild and r.runAction and not r:getParent() and not kind:find("Scene") and not kind:find("Transition") then
            scene:addChild(r)
            shown[#shown + 1] = r
        elseif r.startWithTarget and r.isDone then
            -- Kept to the walk's end: an action's target is not retained, and the action outlives it.
            local sprite = cc.Sprite:create()
            walk_keep(sprite)
            scene:addChild(sprite)
            sprite:runAction(r)
            shown[#shown + 1] = sprite
        end
    end
    function walk_args_reset(n)
        walk_args = {n = n}
        for i = 1, n do walk_args[i] = sentinel end
    end
    -- Answers whether a value of that kind was made for argument i.
    function walk_args_learn(i, expected)
        local value = valueOf(expected)
        if value == nil then return false end
        walk_args[i] = value
        return true
    end
    function walk_args_set_nil(i) walk_args[i] = nil end
    function walk_args_restore(i, expected) walk_args[i] = valueOf(expected) end
    function walk_call_args(path, name)
        local fn = lua_binding_lookup(path, name)
        if type(fn) ~= "function" then return false, "not a function" end
        local n = walk_args.n
        if path == "gl" or path == "cc.DrawPrimitives" then return pcall(fn, unpack(walk_args, 1, n)) end
        local ok, err = pcall(fn, walk_receiver(path), unpack(walk_args, 1, n))
        if not ok and tostring(err):find("must be called with ':'", 1, true) then
            return pcall(fn, lua_binding_table(path), unpack(walk_args, 1, n))
        end
        return ok, err
    end
)lua";

// Fixture whose helpers drive the Lua globals of the walk chunks through the C API; the chunks a
// helper calls into must have been run with eval first. Each helper ends with lua_settop(L, 0), so
// the stack is empty between calls and the helpers can follow one another in any order.
class LuaNamesWalkTest : public LuaSmallOffscreenTest {
protected:
    // Calls path:name with n arguments; the outcome from the error or the log lines it wrote.
    enum class Outcome { Accepted, CountRefused, NoReceiver };
    // Classification works on text alone: the message walk_call answered, followed by every log
    // line captured during the call. Count refusals are tested before receiver failures. Anything
    // matching neither, including the expected complaint about the coroutine argument, counts as
    // Accepted. For example the logged line "cc.Node:draw has wrong number of arguments: 4, was
    // expecting 0 to 3" gives CountRefused. walk_call's own "not a function" answer, for a lookup
    // that finds nothing, gives NoReceiver.
    Outcome call(const BindingListEntry& e, int n, std::string* said)
    {
        lua_State* L = this->L();
        // The receiver is made first: its makers' refused tries are logged, and are not this call's.
        lua_getglobal(L, "walk_receiver");
        lua_pushstring(L, e.path.c_str());
        // Results and errors of this call are dropped. What matters is that walk_receiver caches
        // its answer, so walk_call below gets the same receiver without building it inside the
        // measured call.
        lua_pcall(L, 1, 0, 0);
        lua_settop(L, 0);
        logCapture.clear();
        lua_getglobal(L, "walk_call");
        lua_pushstring(L, e.path.c_str());
        lua_pushstring(L, e.name.c_str());
        lua_pushinteger(L, n);
        std::string text;
        // Three arguments in, two results out. lua_pcall fails only when walk_call itself raises
        // outside its own pcall, and the message is then the one value left on the stack.
        // Otherwise the stack holds walk_call's flag and message.
        if (lua_pcall(L, 3, 2, 0) != 0) {
            text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
        } else {
            // A message is taken only when the flag is false. A call that succeeded and returned a
            // string (its first return value lands in the second slot) adds no text, so a returned
            // value is never read as a refusal.
            if (!lua_toboolean(L, -2) && lua_isstring(L, -1)) text = lua_tostring(L, -1);
            lua_pop(L, 2);
        }
        lua_settop(L, 0);
        // Bindings that log a refusal instead of raising are seen only through these lines.
        for (const auto& line : logLines()) text += "\n" + line;
        *said = text;
        // Either wording of a count refusal; the first matches the "has wrong number of arguments:
        // N, was expecting ..." form the bindings log in the tests below.
        if (text.find("number of arguments") != std::string::npos || text.find(" arguments, got ") != std::string::npos)
            return Outcome::CountRefused;
        // A complaint about 'self', or a lookup that found no function, means the name could not
        // be reached at all. The caller then stops checking the entry instead of counting a
        // refusal.
        if (text.find("invalid 'self'") != std::string::npos || text.find("not a function") != std::string::npos)
            return Outcome::NoReceiver;
        return Outcome::Accepted;
    }

    // Calls path:name with walk_args; answers the error it raised (after "error: ") and the lines it
    // logged.
    std::string callWithArgs(const BindingListEntry& e)
    {
        lua_State* L = this->L();
        logCapture.clear();
        lua_getglobal(L, "walk_call_args");
        lua_pushstring(L, e.path.c_str());
        lua_pushstring(L, e.name.c_str());
        std::string text;
        // On success with nothing logged the answer is empty. walk_call_args can fail by raising
        // itself or by its pcall reporting false. Both are marked with a leading "error: ", which
        // the nil walk tests with rfind at position 0. Log lines follow after newlines either way.
        if (lua_pcall(L, 2, 2, 0) != 0) {
            text = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        } else if (!lua_toboolean(L, -2)) {
            // A non-string error value is shown as "?".
            text = std::string("error: ") + (lua_isstring(L, -1) ? lua_tostring(L, -1) : "?");
        }
        lua_settop(L, 0);
        for (const auto& line : logLines()) text += "\n" + line;
        return text;
    }
    // Runs a Lua global function with a number and an optional string; answers its boolean result.
    bool callHelper(const char* function, int i, const std::string& text = std::string())
    {
        lua_State* L = this->L();
        // Always passes two arguments, the number first and the text second (empty when not
        // given). This is why walk_is_class and walk_exercise take a placeholder first parameter
        // and are called with 0. The answer is false both when the function returns a false value
        // and when it raises, so a failing helper reads as "no".
        lua_getglobal(L, function);
        lua_pushinteger(L, i);
        lua_pushstring(L, text.c_str());
        const bool ok = lua_pcall(L, 2, 1, 0) == 0 && lua_toboolean(L, -1);
        lua_settop(L, 0);
        return ok;
    }
    // The argument a refusal names and the kind it expected: "argument #2 is thread, expected cc.Node".
    static bool refusedArgument(const std::string& said, int* arg, std::string* expected)
    {
        // Worked example: in "'gl.bufferData': argument #2 is string, expected number" the mark is
        // found and atoi reads 2 from "2 is string", stopping at the space. The kind is everything
        // after ", expected " (11 characters, hence the 11 below) up to the next newline or the
        // end: "number". Only the first "argument #" in the text is read, so a raised refusal
        // comes before any logged after it. When no digits follow, arg is 0, which learnKinds
        // treats as nothing learned.
        const std::string mark = "argument #";
        const size_t at = said.find(mark);
        if (at == std::string::npos) return false;
        *arg = std::atoi(said.c_str() + at + mark.size());
        const size_t exp = said.find(", expected ", at);
        if (exp == std::string::npos) return false;
        // When the refusal is on the last line, end is npos and substr takes the rest of the text.
        const size_t end = said.find('\n', exp);
        *expected = said.substr(exp + 11, end == std::string::npos ? std::string::npos : end - exp - 11);
        return true;
    }
    // The kinds path:name takes with n arguments, learned argument by argument from its refusals
    // (each call fills what is known and gives the sentinel for the rest, so the last argument is
    // always refused and the call itself never runs). Empty strings where nothing was learned;
    // walk_args is left holding a value for each learned kind.
    std::vector<std::string> learnKinds(const BindingListEntry& e, int n)
    {
        // Each attempt learns at most one argument, so n attempts bound the loop. Take n = 2 and a
        // binding that checks its arguments in order. The first call is refused at argument 1, say
        // "expected cc.Node". That kind is stored, and walk_args_learn puts a node in place 1. The
        // second call then gets past it and is refused at argument 2, whose kind is stored and
        // ends the loop.
        std::vector<std::string> kinds(static_cast<size_t>(n));
        callHelper("walk_args_reset", n);
        for (int attempt = 0; attempt < n; ++attempt) {
            int arg = 0;
            std::string expected;
            if (!refusedArgument(callWithArgs(e), &arg, &expected)) break;
            // Stop on a place outside 1..n, or on a place already learned. A second refusal at the
            // same argument means the value made for it was not taken, and trying again would only
            // repeat it.
            if (arg < 1 || arg > n || !kinds[static_cast<size_t>(arg - 1)].empty()) break;
            kinds[static_cast<size_t>(arg - 1)] = expected;
            // The last place gets its kind but no value, so walk_args[n] keeps the sentinel. A
            // place whose kind valueOf cannot make also stops the loop, leaving the kinds after it
            // empty.
            if (arg == n || !callHelper("walk_args_learn", arg, expected)) break;
        }
        return kinds;
    }
};

} // namespace

TEST_F(LuaNamesWalkTest, EveryNameTakesTheArgumentCountsTheListGives)
{
    auto entries = readBindingList();
    // The floor makes an empty or truncated list fail here instead of passing with nothing walked.
    ASSERT_GT(entries.size(), 2500u);
    // kBindingLookupLua supplies lua_binding_lookup and lua_binding_table, which the walk's
    // functions call when they run.
    eval(kBindingLookupLua);
    eval(kWalkLua);
    std::vector<std::string> refused;
    std::ostringstream unchecked, extra;
    int checked = 0;
    for (const auto& e : entries) {
        // The set of counts the list gives for the name; names with none are not walked. A
        // std::set gives the counts in rising order.
        const std::set<int> counts = e.accepted();
        if (counts.empty()) continue;
        bool receiver = true;
        for (int n : counts) {
            std::string said;
            // Only the first call for a path builds its receiver; later counts and later names of
            // the same class reuse the cached one.
            const Outcome outcome = call(e, n, &said);
            // One NoReceiver ends the entry. Its remaining counts and the extra probes below are
            // skipped, and it is listed as unchecked rather than failed.
            if (outcome == Outcome::NoReceiver) {
                receiver = false;
                break;
            }
            // checked includes refused calls; only calls that could not reach the name are left
            // out.
            ++checked;
            if (outcome == Outcome::CountRefused)
                refused.push_back(e.path + ":" + e.name + " with " + std::to_string(n) + ": " + said);
        }
        if (!receiver) {
            unchecked << e.path << '\t' << e.name << '\n';
            continue;
        }
        // Counts beyond the list's (up to one more than its largest) that are taken all the same.
        for (int n = 1; n <= *counts.rbegin() + 1; ++n) {
            // Probes start at 1, so 0 is never probed as an extra. For counts {0, 2} the loop runs
            // n = 1 to 3 and probes 1 and 3. An accepted extra count is only recorded in
            // api_counts_extra.txt; nothing fails on it.
            if (counts.count(n)) continue;
            std::string said;
            if (call(e, n, &said) == Outcome::Accepted) extra << e.path << '\t' << e.name << '\t' << n << '\n';
        }
    }
    // Runs after both loops, since the extra probes still use the kept texture and receivers.
    eval("walk_done()");
    // Both files are rewritten on each run and are for reading; no expectation looks at them.
    std::ofstream(TULSK_BINARY_DIR "/api_counts_unchecked.txt") << unchecked.str();
    std::ofstream(TULSK_BINARY_DIR "/api_counts_extra.txt") << extra.str();
    std::string list;
    for (const auto& r : refused) list += "  " + r + "\n";
    EXPECT_TRUE(refused.empty()) << refused.size() << " calls with a count the list gives were refused:\n" << list;
    // A second floor: it catches a walk that ran through the list but reached too few names, as
    // happens when most receivers cannot be reached.
    EXPECT_GT(checked, 2000);
    std::cout << checked << " calls checked\n";
}

// Every object argument of every name takes nil, as 3.2's conversion does: each object argument
// (learned from what the binding expects when given something else) is given nil once, with values
// of the expected kinds in the other places where they could be made, so that the function really
// runs with no object. Where the engine cannot do without its object the call logs and does
// nothing; nothing crashes and no Lua error is raised.
TEST_F(LuaNamesWalkTest, EveryObjectArgumentTakesNil)
{
    // Names whose engine function cannot take no object and whose binding refuses nil with its
    // argument line, as 3.2 would crash there.
    const std::set<std::string> refuseNil = {
        "cc.Node:addChild",
        "cc.ParallaxNode:addChild",
    };
    auto entries = readBindingList();
    eval(kBindingLookupLua);
    eval(kWalkLua);
    // Adds the global walk_args table, whose n field is the argument count, and the helpers that
    // fill it. valueOf turns an expected kind into a value. It checks an exact match in the plain
    // table first, then the prefixes number, string, function and table, then "{x, y, z}"
    // anywhere. Last it tries a bound class prefix, such as "cc.Texture2D" from "cc.Texture2D or
    // texture name", answered with that class's walk_receiver when it is userdata. These functions
    // call walk_receiver and the lookup helpers, so all three chunks must be loaded before the
    // loop.
    eval(kNilWalkLua);
    std::vector<std::string> faults;
    int nilCalls = 0;
    int fullCalls = 0;
    for (const auto& e : entries) {
        for (int n : e.accepted()) {
            // A count of 0 has no argument to give nil to.
            if (n == 0) continue;
            // learnKinds resets walk_args for this count and leaves it holding the learned values.
            // The nil runs below change one place at a time and put it back, so every run of this
            // count starts from the same arguments.
            const std::vector<std::string> kinds = learnKinds(e, n);
            bool complete = true;
            // complete means a kind was learned for every place; such runs are counted separately
            // as full calls.
            for (const auto& kind : kinds) complete = complete && !kind.empty();
            for (int i = 1; i <= n; ++i) {
                const std::string& kind = kinds[static_cast<size_t>(i - 1)];
                // Only object arguments are given nil. walk_is_class takes the class prefix of the
                // kind, rejects cc.Handler, and needs lua_binding_table to find the class. The 0
                // fills walk_is_class's unused first parameter; the kind travels as the text.
                if (kind.empty() || !callHelper("walk_is_class", 0, kind)) continue;
                callHelper("walk_args_set_nil", i);
                const std::string said = callWithArgs(e);
                // Restoring puts valueOf's value for the kind in the place. For the last place
                // this replaces the sentinel learnKinds left there.
                callHelper("walk_args_restore", i, kind);
                // What the call left behind is then used: the receiver shown (or run, for an
                // action) for a frame.
                callHelper("walk_exercise", 0, e.path);
                // One frame at 1/60 s after every nil call, so a crash caused by the state that
                // call left happens within its own iteration.
                cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
                ++nilCalls;
                fullCalls += complete ? 1 : 0;
                const std::string name = e.path + ":" + e.name;
                // There are two faults. One is a refusal naming this very place as nil, unless the
                // name is in refuseNil. The other is any Lua error, which callWithArgs marks with
                // a leading "error: ". A refusal at another place, such as one still holding the
                // sentinel, is not a fault.
                const bool refused = said.find("argument #" + std::to_string(i) + " is nil") != std::string::npos;
                if ((refused && !refuseNil.count(name)) || said.rfind("error: ", 0) == 0)
                    faults.push_back(name + " with nil as argument " + std::to_string(i) + " of " + std::to_string(n) +
                                     ": " + said);
            }
        }
    }
    // Releases the kept receivers and texture only after the last frame has run with them.
    eval("walk_done()");
    std::string list;
    for (const auto& f : faults) list += "  " + f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " calls did not take nil:\n" << list;
    // Floors that fail a walk which reached too few object arguments, or too few fully known
    // calls, to mean anything.
    EXPECT_GT(nilCalls, 300);
    EXPECT_GT(fullCalls, 200);
    std::cout << nilCalls << " object arguments given nil, " << fullCalls << " of them in full calls\n";
}

namespace {

// The fixture with a folder of resources: digits.png is ten 8 x 12 cells of the digits "0".."9"
// (char code 48 on), digits.plist its char map; white.png a 16 x 16 white image.
class LuaNamesSampleTest : public LuaNamesWalkTest {
protected:
    // The base SetUp runs first. dir already exists, because members are built with the object
    // before SetUp is called. fixture::solidPng fills both images with one colour, so the atlas
    // cells differ only by their place in the strip: 80 wide is ten cells of 8.
    void SetUp() override
    {
        LuaNamesWalkTest::SetUp();
        fixture::solidPng(dir, "digits.png", 80, 12, {255, 255, 255, 255});
        fixture::solidPng(dir, "white.png", 16, 16, {255, 255, 255, 255});
        dir.write("digits.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>version</key><integer>1</integer>
<key>textureFilename</key><string>digits.png</string>
<key>itemWidth</key><integer>8</integer>
<key>itemHeight</key><integer>12</integer>
<key>firstChar</key><integer>48</integer>
</dict></plist>)");
        // Bare names such as 'white.png' and 'digits.plist' in the tests below are then found in
        // dir.
        cocos2d::FileUtils::setResourceRoot(dir.path());
    }
    // A touch at the scene point (x, y): the frame counts from its top-left corner.
    void touch(int phase, float x, float y, intptr_t id = 1)
    {
        // Scene y grows upward and the frame's y from the top, so y is flipped against kHeight and
        // x is kept. Phase 0 begins, 1 moves and any other value ends; each call sends one touch
        // with the given id.
        float fx = x, fy = kHeight - y;
        if (phase == 0)
            view->handleTouchesBegin(1, &id, &fx, &fy);
        else if (phase == 1)
            view->handleTouchesMove(1, &id, &fx, &fy);
        else
            view->handleTouchesEnd(1, &id, &fx, &fy);
    }
    TempFolder dir{"tulsk-names"};
};

} // namespace

TEST_F(LuaNamesSampleTest, LabelAtlasFullCreatorTakesNoneTwoOrFiveArguments)
{
    struct Case {
        const char* call;
        const char* expected; // string and content size
    };
    // Sizes come from the plist's itemWidth 8 and itemHeight 12, or from the explicit 8 and 12.
    // '123' is 3 x 8 = 24 by 12, '45' is 2 x 8 = 16 by 12, and the bare creator gives an empty
    // string and 0 x 0. The five-argument form passes 48 as its first char, as the plist's
    // firstChar does.
    const Case cases[] = {
        {"cc.LabelAtlas:_create()", "|0x0"},
        {"cc.LabelAtlas:_create('123', 'digits.plist')", "123|24x12"},
        {"cc.LabelAtlas:_create('45', 'digits.png', 8, 12, 48)", "45|16x12"},
    };
    for (const Case& c : cases) {
        // Each case builds its label and answers "string|widthxheight" in one chunk.
        EXPECT_EQ(c.expected, eval(std::string("local l = ") + c.call + R"(
            local size = l:getContentSize()
            return l:getString() .. '|' .. size.width .. 'x' .. size.height)"))
            << c.call;
    }
}

TEST_F(LuaNamesSampleTest, TextDefinitionsAndBareObjectsWorkAs32s)
{
    // The alignment constants come back as the numbers 1 and 0, so the expected text pins their
    // values. strokeColor is passed in but not read back.
    EXPECT_EQ("Arial 20 1 0 40x30 255,0,0 true 2", eval(R"(
        local label = cc.LabelTTF:createWithFontDefinition('hi', {fontName = 'Arial', fontSize = 20,
            fontAlignmentH = cc.TEXT_ALIGNMENT_CENTER, fontAlignmentV = cc.VERTICAL_TEXT_ALIGNMENT_TOP,
            fontDimensions = cc.size(40, 30), fontFillColor = cc.c3b(255, 0, 0),
            strokeEnabled = true, strokeColor = cc.c3b(0, 0, 255), strokeSize = 2})
        local d = label:getTextDefinition()
        return table.concat({d.fontName, d.fontSize, d.fontAlignmentH, d.fontAlignmentV,
            d.fontDimensions.width .. 'x' .. d.fontDimensions.height,
            d.fontFillColor.r .. ',' .. d.fontFillColor.g .. ',' .. d.fontFillColor.b,
            tostring(d.strokeEnabled), d.strokeSize}, ' '))"));
    // Objects made bare and initialised by the script.
    EXPECT_EQ("true 7 true", eval(R"(
        local label = cc.LabelBMFont:new()
        local view = cc.ScrollView:new()
        local ok = view:init()
        view:setTag(7)
        return table.concat({tostring(ok), view:getTag(), tostring(cc.TableView:new() ~= nil)}, ' '))"));
}

// Each maker is set through the two-number form, read back in C++, then set again through the
// table form. The drawn part checks the pair by its effect: with source and destination both
// weighted 1, the green layer is added to the red one under it.
TEST_F(LuaNamesSampleTest, BlendFunctionsTakeTwoNumbersOnEveryNode32TakesThemOn)
{
    // gl.SRC_ALPHA and gl.ONE, as the stock constants script names them.
    const std::vector<std::pair<std::string, std::string>> makers = {
        {"Sprite", "cc.Sprite:create('white.png')"},
        {"SpriteBatchNode", "cc.SpriteBatchNode:create('white.png')"},
        {"ParticleSystem", "cc.ParticleSystemQuad:createWithTotalParticles(4)"},
        {"ParticleBatchNode", "cc.ParticleBatchNode:create('white.png')"},
        {"LayerColor", "cc.LayerColor:create(cc.c4b(0, 0, 0, 255))"},
        {"DrawNode", "cc.DrawNode:create()"},
        {"AtlasNode", "cc.AtlasNode:create('digits.png', 8, 12, 10)"},
        {"MotionStreak", "cc.MotionStreak:create(1, 1, 4, cc.c3b(255, 255, 255), 'white.png')"},
        {"LabelTTF", "cc.LabelTTF:create('a', 'Arial', 12)"},
        {"LabelBMFont", "cc.LabelBMFont:create()"},
    };
    for (const auto& m : makers) {
        // node is a global so the C++ side can fetch the object from Lua right after.
        eval("node = " + m.second + " node:setBlendFunc(770, 1)");
        lua_getglobal(L(), "node");
        auto* node = luaval_to_object_unchecked<cocos2d::Node>(L(), -1);
        lua_pop(L(), 1);
        // Stops the test for this maker if no object came back from Lua.
        ASSERT_NE(node, nullptr) << m.first;
        cocos2d::BlendFunc blend{};
        // Three ways to read the pair: through BlendProtocol, through LabelTTF's own getter, or
        // through a LabelBMFont's inner label. A maker matching none fails by ADD_FAILURE instead
        // of passing with a zeroed pair.
        if (auto* p = dynamic_cast<cocos2d::BlendProtocol*>(node))
            blend = p->getBlendFunc();
        else if (auto* l = dynamic_cast<cocos2d::LabelTTF*>(node))
            blend = l->getBlendFunc();
        else if (auto* b = dynamic_cast<cocos2d::LabelBMFont*>(node))
            blend = b->getLabel()->getBlendFunc();
        else
            ADD_FAILURE() << m.first << " has no blend function to read";
        EXPECT_EQ(770u, blend.src) << m.first;
        EXPECT_EQ(1u, blend.dst) << m.first;
        // The table form is taken too.
        eval("node:setBlendFunc({src = 1, dst = 771})");
        // The table form is checked only through BlendProtocol, and only its dst.
        if (auto* p = dynamic_cast<cocos2d::BlendProtocol*>(node)) {
            EXPECT_EQ(771u, p->getBlendFunc().dst) << m.first;
        }
    }
    // Drawn: a green layer added with (ONE, ONE) over a red one shows yellow.
    eval(R"(
        scene:addChild(cc.LayerColor:create(cc.c4b(255, 0, 0, 255)))
        local green = cc.LayerColor:create(cc.c4b(0, 255, 0, 255), 100, 150)
        green:setBlendFunc(1, 1)
        scene:addChild(green)
    )");
    // The green layer is 100 by 150 from the origin. (50, 75) lies on it and shows red plus green,
    // yellow; (150, 75) lies beside it and shows only the red layer.
    drawTo("lua_blend_pair.png", 2);
    EXPECT_TRUE(captured::pixelNear(view->getCapturedPixels(), kWidth, kHeight, 50, 75, 255, 255, 0, 8));
    EXPECT_TRUE(captured::pixelNear(view->getCapturedPixels(), kWidth, kHeight, 150, 75, 255, 0, 0, 8));
}

TEST_F(LuaNamesSampleTest, LayerTouchHandlersGetTheEventsWithTheirOptions)
{
    struct Case {
        const char* name;
        const char* setup; // makes layers `a` (on top) and `b` and their handlers writing to `heard`
        const char* heard;
    };
    // Returning true claims the touch, so a hears moved and ended as well. Returning false after
    // began hears nothing more. With true as the fourth argument only the top layer hears; with
    // false both hear each phase, a first. The -1 third argument puts b ahead of a, and b,
    // claiming and swallowing, is then the only one heard. The multi-touch form gets a flat list
    // of x, y and id.
    const Case cases[] = {
        {"one by one, claimed", R"(
            a:registerScriptTouchHandler(function(event, x, y)
                heard[#heard + 1] = 'a:' .. event .. '@' .. x .. ',' .. y
                return true
            end)
            a:setTouchEnabled(true))",
         "a:began@50,40 a:moved@60,40 a:ended@60,40"},
        {"one by one, not claimed", R"(
            a:registerScriptTouchHandler(function(event) heard[#heard + 1] = 'a:' .. event return false end)
            a:setTouchEnabled(true))",
         "a:began"},
        // (x1, y1, id1, ...): the engine's touch ids count from 0, as 3.2's do.
        {"all at once", R"(
            a:registerScriptTouchHandler(function(event, points)
                heard[#heard + 1] = 'a:' .. event .. '@' .. table.concat(points, ',')
            end, true)
            a:setTouchEnabled(true))",
         "a:began@50,40,0 a:moved@60,40,0 a:ended@60,40,0"},
        {"the one on top swallows", R"(
            for name, layer in pairs({a = a, b = b}) do
                layer:registerScriptTouchHandler(function(event)
                    heard[#heard + 1] = name .. ':' .. event return true end, false, 0, true)
                layer:setTouchEnabled(true)
            end)",
         "a:began a:moved a:ended"},
        {"not swallowed, both hear it", R"(
            for name, layer in pairs({a = a, b = b}) do
                layer:registerScriptTouchHandler(function(event)
                    heard[#heard + 1] = name .. ':' .. event return true end, false, 0, false)
                layer:setTouchEnabled(true)
            end)",
         "a:began b:began a:moved b:moved a:ended b:ended"},
        {"a fixed priority comes first", R"(
            a:registerScriptTouchHandler(function(event) heard[#heard + 1] = 'a:' .. event return true end)
            b:registerScriptTouchHandler(function(event) heard[#heard + 1] = 'b:' .. event return true end, false, -1, true)
            a:setTouchEnabled(true)
            b:setTouchEnabled(true))",
         "b:began b:moved b:ended"},
        {"unregistered, nothing", R"(
            a:registerScriptTouchHandler(function(event) heard[#heard + 1] = 'a:' .. event return true end)
            a:setTouchEnabled(true)
            a:unregisterScriptTouchHandler())",
         ""},
    };
    for (const Case& c : cases) {
        // a, b and heard are reset before each case's setup, which refers to them; b is added
        // before a, so a is on top.
        eval(std::string(R"(
            scene:removeAllChildren()
            heard = {}
            b = cc.Layer:create()
            scene:addChild(b)
            a = cc.Layer:create()
            scene:addChild(a)
        )") + c.setup);
        // A frame is drawn before the touches, so they reach a scene that has already run once
        // with this case's layers.
        drawTo("lua_layer_touch.png", 1);
        touch(0, 50, 40);
        touch(1, 60, 40);
        touch(2, 60, 40);
        // Every case gets the same touch: it begins at (50, 40), moves to (60, 40) and ends there.
        // heard is joined with spaces, so the unregistered case must give the empty string.
        EXPECT_EQ(c.heard, eval("return table.concat(heard, ' ')")) << c.name;
    }
}

TEST_F(LuaNamesSampleTest, LayerKeypadAndAccelerometerHandlersHearTheirEvents)
{
    eval(R"(
        heard = {}
        layer = cc.Layer:create()
        scene:addChild(layer)
        layer:registerScriptKeypadHandler(function(event) heard[#heard + 1] = event end)
        layer:setKeyboardEnabled(true)
        layer:registerScriptAccelerateHandler(function(x, y, z, t)
            heard[#heard + 1] = string.format('acc %g %g %g %g', x, y, z, t)
        end)
        layer:setAccelerometerEnabled(true)
        layer:setAccelerometerInterval(0.1)
    )");
    // Three keys are pressed and released, yet only backClicked and menuClicked are expected, one
    // entry each. KEY_A and one of each key's two events produce no entry.
    drawTo("lua_layer_keys.png", 1);
    auto* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    for (auto key : {cocos2d::EventKeyboard::KeyCode::KEY_BACK, cocos2d::EventKeyboard::KeyCode::KEY_MENU,
                     cocos2d::EventKeyboard::KeyCode::KEY_A}) {
        cocos2d::EventKeyboard pressed(key, true), released(key, false);
        dispatcher->dispatchEvent(&pressed);
        dispatcher->dispatchEvent(&released);
    }
    // The handler's %g prints these four fields as 0.5 -1 0.25 3, the text expected below.
    cocos2d::Acceleration acc;
    acc.x = 0.5;
    acc.y = -1;
    acc.z = 0.25;
    acc.timestamp = 3;
    cocos2d::EventAcceleration moved(acc);
    dispatcher->dispatchEvent(&moved);
    // The trailing true is isAccelerometerEnabled read after the events.
    EXPECT_EQ("backClicked menuClicked acc 0.5 -1 0.25 3 true",
              eval("return table.concat(heard, ' ') .. ' ' .. tostring(layer:isAccelerometerEnabled())"));
    // Taken back: nothing more is heard.
    eval("layer:unregisterScriptKeypadHandler() layer:unregisterScriptAccelerateHandler() heard = {}");
    // A new released event, since the loop's were scoped to their iteration. moved is sent again
    // unchanged, to show the accelerometer handler is gone too.
    cocos2d::EventKeyboard released(cocos2d::EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher->dispatchEvent(&released);
    dispatcher->dispatchEvent(&moved);
    EXPECT_EQ("", eval("return table.concat(heard, ' ')"));
}

namespace {

// The GL numbers a script gets from the stock constants script, for the test's own scripts.
const char* kGLConstants = R"(
    GL = {VERTEX_SHADER = 0x8B31, FRAGMENT_SHADER = 0x8B30, COMPILE_STATUS = 0x8B81, LINK_STATUS = 0x8B82,
          ARRAY_BUFFER = 0x8892, STATIC_DRAW = 0x88E4, FLOAT = 0x1406, TRIANGLE_STRIP = 5, RGBA = 0x1908,
          UNSIGNED_BYTE = 0x1401, TEXTURE_2D = 0x0DE1, TEXTURE_MIN_FILTER = 0x2801, TEXTURE_WRAP_S = 0x2802,
          NEAREST = 0x2600, LINEAR = 0x2601, CLAMP_TO_EDGE = 0x812F, REPEAT = 0x2901, NO_ERROR = 0}
)";

} // namespace

TEST_F(LuaNamesSampleTest, AGLProgramDrawsInADrawHandlerAndTheEngineDrawsOnAfterIt)
{
    eval(kGLConstants);
    // The program and buffer are built outside any frame; the draw handler uses them inside one.
    // The blue layer, the node and the sprite are added to the scene in that order.
    eval(R"(
        local vertexSource = [[
            attribute vec2 a_position;
            void main() { gl_Position = vec4(a_position, 0.0, 1.0); }
        ]]
        local fragmentSource = [[
            #ifdef GL_ES
            precision mediump float;
            #endif
            uniform vec4 u_color;
            void main() { gl_FragColor = u_color; }
        ]]
        local function shader(kind, source)
            local id = gl._createShader(kind)
            gl._shaderSource(id, source)
            gl._compileShader(id)
            return id, gl._getShaderParameter(id, GL.COMPILE_STATUS), gl._getShaderInfoLog(id)
        end
        local vs, vsOk, vsLog = shader(GL.VERTEX_SHADER, vertexSource)
        local fs, fsOk = shader(GL.FRAGMENT_SHADER, fragmentSource)
        program = gl._createProgram()
        gl._attachShader(program, vs)
        gl._attachShader(program, fs)
        gl._bindAttribLocation(program, 0, 'a_position')
        gl._linkProgram(program)
        built = table.concat({vsOk, fsOk, gl._getProgramParameter(program, GL.LINK_STATUS),
                              #gl._getAttachedShaders(program), tostring(gl.isProgram(program))}, ' ')
        colorAt = gl._getUniformLocation(program, 'u_color')
        -- The left half of the frame.
        buffer = gl._createBuffer()
        gl._bindBuffer(GL.ARRAY_BUFFER, buffer)
        gl.bufferData(GL.ARRAY_BUFFER, 8, {-1, -1, 0, -1, -1, 1, 0, 1}, GL.STATIC_DRAW)
        gl._bindBuffer(GL.ARRAY_BUFFER, 0)

        -- Under it a blue layer; over the right half, later, a sprite tinted red.
        scene:addChild(cc.LayerColor:create(cc.c4b(0, 0, 255, 255)))
        local node = gl.glNodeCreate()
        scene:addChild(node)
        node:registerScriptDrawHandler(function(transform, flags)
            gl._useProgram(program)
            gl.uniform4f(colorAt, 0.5, 1, 0, 1)
            gl._bindBuffer(GL.ARRAY_BUFFER, buffer)
            gl.enableVertexAttribArray(0)
            gl.vertexAttribPointer(0, 2, GL.FLOAT, false, 0, 0)
            gl.drawArrays(GL.TRIANGLE_STRIP, 0, 4)
            gl._bindBuffer(GL.ARRAY_BUFFER, 0)
            gl.finish()
            read = gl.readPixels(50, 75, 1, 1, GL.RGBA, GL.UNSIGNED_BYTE, 4)
            drawError = gl.getError()
        end)
        local sprite = cc.Sprite:create('white.png')
        sprite:setScale(3)
        sprite:setColor(cc.c3b(255, 0, 0))
        sprite:setPosition(150, 75)
        scene:addChild(sprite)
    )");
    // "1 1 1 2 true": both compile statuses, the link status, two attached shaders and isProgram.
    EXPECT_EQ("1 1 1 2 true", eval("return built"));
    drawTo("lua_gl_program.png", 3);
    const auto& px = view->getCapturedPixels();
    // 0.5 of green-yellow from a float uniform (3.2 truncated it to 0), the blue layer on the right,
    // and the sprite drawn by the engine after the script's own GL state.
    EXPECT_TRUE(captured::pixelNear(px, kWidth, kHeight, 50, 75, 128, 255, 0, 4));
    // The sprite is 16 pixels scaled 3, so 48 by 48 centred on (150, 75). It covers y 51 to 99,
    // and (150, 20) falls below it onto the blue layer.
    EXPECT_TRUE(captured::pixelNear(px, kWidth, kHeight, 150, 20, 0, 0, 255, 4));
    EXPECT_TRUE(captured::pixelNear(px, kWidth, kHeight, 150, 75, 255, 0, 0, 4));
    // read is taken inside the handler right after gl.finish, so it matches the capture at (50,
    // 75). drawError 0 is GL.NO_ERROR in the constants table.
    EXPECT_EQ("128 255 0 255 0", eval("return table.concat(read, ' ') .. ' ' .. drawError"));
}

// What a script asks GL to read or upload stays inside its table: pixels of a type wider than the
// table's bytes are not read, a pack row length is not taken, and an attribute offset with no array
// buffer bound is not taken for an address.
TEST_F(LuaNamesSampleTest, GLReadsAndDrawsOnlyFromWhatTheScriptGave)
{
    eval(kGLConstants);
    // A red layer covers the frame, and the blue quad is placed on the right half, x 0 to 1.
    // Inside the handler attributes 1 to 15 are disabled, so the draw reads only attribute 0.
    eval(R"(
        scene:addChild(cc.LayerColor:create(cc.c4b(255, 0, 0, 255)))
        local program = gl._createProgram()
        for kind, source in pairs({[GL.VERTEX_SHADER] = 'attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }',
                                   [GL.FRAGMENT_SHADER] = 'void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }'}) do
            local shader = gl._createShader(kind)
            gl._shaderSource(shader, source)
            gl._compileShader(shader)
            gl._attachShader(program, shader)
        end
        gl._bindAttribLocation(program, 0, 'a_position')
        gl._linkProgram(program)
        -- The right half of the frame.
        local buffer = gl._createBuffer()
        gl._bindBuffer(GL.ARRAY_BUFFER, buffer)
        gl.bufferData(GL.ARRAY_BUFFER, 8, {0, -1, 1, -1, 0, 1, 1, 1}, GL.STATIC_DRAW)
        gl._bindBuffer(GL.ARRAY_BUFFER, 0)
        local node = gl.glNodeCreate()
        scene:addChild(node)
        node:registerScriptDrawHandler(function()
            gl.finish()
            floats = gl.readPixels(50, 75, 1, 1, GL.RGBA, GL.FLOAT, 4)
            gl.pixelStorei(0x0D02, 64) -- PACK_ROW_LENGTH
            rows = gl.readPixels(50, 75, 2, 2, GL.RGBA, GL.UNSIGNED_BYTE, 16)
            gl.pixelStorei(0x0D02, 0)
            gl._useProgram(program)
            for k = 1, 15 do gl.disableVertexAttribArray(k) end
            gl.enableVertexAttribArray(0)
            gl._bindBuffer(GL.ARRAY_BUFFER, buffer)
            gl.vertexAttribPointer(0, 2, GL.FLOAT, false, 0, 0)
            gl._bindBuffer(GL.ARRAY_BUFFER, 0)
            gl.vertexAttribPointer(0, 2, GL.FLOAT, false, 0, 64)
            gl.drawArrays(GL.TRIANGLE_STRIP, 0, 4)
        end)
    )");
    drawTo("lua_gl_bounds.png", 2);
    // The FLOAT read asks for more than the 4 bytes the script gave, so the table stays at four
    // zeros.
    EXPECT_EQ("0 0 0 0", eval("return table.concat(floats, ' ')"));
    // 2 x 2 pixels x 4 bytes = 16 values, all from the red layer, read packed. The row length of
    // 64 set just before has no effect on the result.
    EXPECT_EQ("255 0 0 255 255 0 0 255 255 0 0 255 255 0 0 255", eval("return table.concat(rows, ' ')"));
    // Blue on the right shows the draw used the pointer set while the buffer was bound; the later
    // offset 64 with no buffer bound was not applied. Red on the left shows nothing was drawn
    // there.
    EXPECT_TRUE(captured::pixelNear(view->getCapturedPixels(), kWidth, kHeight, 150, 75, 0, 0, 255, 4));
    EXPECT_TRUE(captured::pixelNear(view->getCapturedPixels(), kWidth, kHeight, 50, 75, 255, 0, 0, 4));
}

namespace {
// colourProgram(): a program that places a_position's x and y on the frame as they are and
// fills with the uniform u_color.
const char* const kColourProgram = R"(
    function colourProgram()
        return cc.GLProgram:createWithByteArrays([[
            attribute vec4 a_position;
            void main() { gl_Position = vec4(a_position.xy, 0.0, 1.0); }
        ]], [[
            #ifdef GL_ES
            precision mediump float;
            #endif
            uniform vec4 u_color;
            void main() { gl_FragColor = u_color; }
        ]])
    end
)";
} // namespace

TEST_F(LuaNamesSampleTest, TextureParametersAndProgramStateAttributesReachGL)
{
    // The expected numbers are the decimal forms of the table's hex values: NEAREST 0x2600 is
    // 9728, CLAMP_TO_EDGE 0x812F is 33071, LINEAR 0x2601 is 9729 and REPEAT 0x2901 is 10497. Each
    // pair is the min filter, then wrap S, after each setting. The texture is bound again before
    // each read because getTexParameter reads whatever is bound to TEXTURE_2D.
    eval(kGLConstants);
    // texture:setTexParameters(min, mag, wrapS, wrapT), read back through the gl module.
    EXPECT_EQ("9728 33071 9729 10497", eval(R"(
        local texture = cc.Director:getInstance():getTextureCache():addImage('white.png')
        texture:setTexParameters(GL.NEAREST, GL.NEAREST, GL.CLAMP_TO_EDGE, GL.CLAMP_TO_EDGE)
        gl._bindTexture(GL.TEXTURE_2D, texture:getName())
        local first = gl.getTexParameter(GL.TEXTURE_2D, GL.TEXTURE_MIN_FILTER) .. ' ' .. gl.getTexParameter(GL.TEXTURE_2D, GL.TEXTURE_WRAP_S)
        texture:setTexParameters(GL.LINEAR, GL.LINEAR, GL.REPEAT, GL.REPEAT)
        gl._bindTexture(GL.TEXTURE_2D, texture:getName())
        return first .. ' ' .. gl.getTexParameter(GL.TEXTURE_2D, GL.TEXTURE_MIN_FILTER) .. ' ' .. gl.getTexParameter(GL.TEXTURE_2D, GL.TEXTURE_WRAP_S))"));
    // A program state given the positions from a table draws a quad in its uniform colour.
    eval(kColourProgram);
    // Positions come from a Lua table of 8 numbers, four vertices spanning x 0 to 1: the right
    // half. No layer is added, so the left half is expected black.
    eval(R"(
        -- Kept past the frame, as a script keeps what it made for later frames.
        state = cc.GLProgramState:create(colourProgram())
        state:retain()
        state:setVertexAttribPointer('a_position', 2, GL.FLOAT, false, 0, {0, -1, 1, -1, 0, 1, 1, 1}, 8)
        state:setUniformVec4('u_color', {x = 1, y = 0, z = 1, w = 1})
        local node = gl.glNodeCreate()
        scene:addChild(node)
        node:registerScriptDrawHandler(function(transform)
            state:apply(transform)
            gl.drawArrays(GL.TRIANGLE_STRIP, 0, 4)
        end)
    )");
    drawTo("lua_gl_state.png", 2);
    // The uniform (1, 0, 1) as a colour is 255, 0, 255.
    EXPECT_TRUE(captured::pixelNear(view->getCapturedPixels(), kWidth, kHeight, 150, 75, 255, 0, 255, 4));
    EXPECT_TRUE(captured::pixelNear(view->getCapturedPixels(), kWidth, kHeight, 50, 75, 0, 0, 0, 4));
    // Balances the retain in the chunk above.
    eval("state:release()");
}

TEST_F(LuaNamesSampleTest, AProgramStateOffsetWithoutAnArrayBufferReadsNothing)
{
    // A byte offset means a place in the bound array buffer; with none bound, GL would take it for
    // an address in memory and the draw would read from there.
    eval(kGLConstants);
    eval(kColourProgram);
    // The only position source is offset 64, and the handler unbinds the array buffer before
    // apply, so the draw has nothing it may read. (100, 75) must stay black rather than show the
    // magenta uniform.
    eval(R"(
        state = cc.GLProgramState:create(colourProgram())
        state:retain()
        state:setVertexAttribPointer('a_position', 2, GL.FLOAT, false, 0, 64)
        state:setUniformVec4('u_color', {x = 1, y = 0, z = 1, w = 1})
        local node = gl.glNodeCreate()
        scene:addChild(node)
        node:registerScriptDrawHandler(function(transform)
            gl._bindBuffer(GL.ARRAY_BUFFER, 0)
            state:apply(transform)
            gl.drawArrays(GL.TRIANGLE_STRIP, 0, 4)
        end)
    )");
    drawTo("lua_gl_state_offset.png", 2);
    // An empty capture would make the pixel check below meaningless, so it stops the test first.
    ASSERT_FALSE(view->getCapturedPixels().empty());
    EXPECT_TRUE(captured::pixelNear(view->getCapturedPixels(), kWidth, kHeight, 100, 75, 0, 0, 0, 4));
    eval("state:release()");
}

TEST_F(LuaNamesSampleTest, UtilsCaptureTheNextFrameAndFindChildrenByName)
{
    // Of the three children, i = 1 and i = 3 are named 'wanted', so findChildren answers 2. The
    // capture callback does not run within captureScreen: captured is still empty after the chunk
    // and gets its one entry once frames are drawn.
    eval(R"(
        scene:addChild(cc.LayerColor:create(cc.c4b(0, 255, 0, 255)))
        for i = 1, 3 do
            local child = cc.Node:create()
            child:setName(i == 2 and 'other' or 'wanted')
            scene:addChild(child)
        end
        found = #cc.utils:findChildren(scene, 'wanted')
        captured = {}
        cc.utils:captureScreen(function(succeeded, file) captured[#captured + 1] = {succeeded, file} end, 'shot.png')
    )");
    EXPECT_EQ("2 0", eval("return found .. ' ' .. #captured"));
    drawTo("lua_utils_frame.png", 2);
    EXPECT_EQ("1 true", eval("return #captured .. ' ' .. tostring(captured[1][1])"));
    const std::string file = eval("return captured[1][2]");
    // The script gave only 'shot.png'; the callback answers it under the writable path.
    EXPECT_EQ(cocos2d::FileUtils::getInstance()->getWritablePath() + "shot.png", file);
    // Made with new and ended by release(). The capture must be the whole frame, kWidth by
    // kHeight.
    auto* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithImageFile(file));
    EXPECT_EQ(kWidth, image->getWidth());
    EXPECT_EQ(kHeight, image->getHeight());
    image->release();
    // Removed so a later run cannot pass on an old file.
    std::remove(file.c_str());
}

TEST_F(LuaNamesSampleTest, NamesWithNothingBehindThemLogAndAnswerNothing)
{
    struct Case {
        const char* call;
        const char* result;
        const char* logged;
    };
    // The extra parentheses trim a call's results to exactly one value. tostring then gets nil
    // even when a binding returns nothing, where calling tostring with no argument would raise.
    const Case cases[] = {
        {"return tostring((cc.Node:create():getPhysicsBody()))", "nil",
         "cc.Node:getPhysicsBody: this engine has no physics"},
        {"cc.Node:create():setPhysicsBody(cc.Node:create()) return 'ok'", "ok",
         "cc.Node:setPhysicsBody: this engine has no physics"},
        {"return tolua.type(cc.Scene:createWithPhysics())", "cc.Scene",
         "cc.Scene:createWithPhysics: this engine has no physics"},
        {"return tostring((cc.Scene:create():getPhysicsWorld()))", "nil", "cc.Scene:getPhysicsWorld"},
        {"return tostring((cc.Director:getInstance():getConsole()))", "nil", "cc.Director:getConsole"},
        {"cc.Director:getInstance():drawScene() return 'ok'", "ok", "cc.Director:drawScene"},
        {"return tostring(cc.Director:getInstance():init())", "true", nullptr},
        {"cc.Sprite:create():draw() return 'ok'", "ok", "cc.Node:draw"},
        {"return tostring((ccs.GUIReader:getInstance():widgetFromBinaryFile('a.csb')))", "nil",
         "ccs.GUIReader:widgetFromBinaryFile"},
    };
    // The log is cleared per case, so each logged text is checked only against its own call. A
    // null logged, as for Director:init, checks the result alone.
    for (const Case& c : cases) {
        logCapture.clear();
        EXPECT_EQ(c.result, eval(c.call)) << c.call;
        if (c.logged) {
            EXPECT_TRUE(logContains(c.logged)) << c.call;
        }
    }
    // 3D position and rotation are tables {x, y, z}.
    EXPECT_EQ("1 2 3 10 20 30", eval(R"(
        local node = cc.Node:create()
        node:setPosition3D({x = 1, y = 2, z = 3})
        node:setRotation3D({x = 10, y = 20, z = 30})
        local p, r = node:getPosition3D(), node:getRotation3D()
        return table.concat({p.x, p.y, p.z, r.x, r.y, r.z}, ' '))"));
}

// A name taking a range of argument counts says the range when a call is outside it.
TEST_F(LuaNamesSampleTest, ARefusedCountNamesTheRangeTaken)
{
    logCapture.clear();
    // cc.Node:draw takes 0 to 3 arguments, and this call gives 4, one above the range.
    eval("cc.Sprite:create():draw(1, 2, 3, 4)");
    EXPECT_TRUE(logContains("cc.Node:draw has wrong number of arguments: 4, was expecting 0 to 3"));
}

// A gl call that does not fit is logged naming the function and the argument as the script
// counts it (from 1: there is no self), and nothing else happens.
TEST_F(LuaTest, GLModuleRejectsWrongArgumentsByTheirPlace)
{
    struct Case {
        const char* call;
        const char* logged;
    };
    // Places count from 1 at the first argument: gl.bufferData(1, 0, {}, 'x') is refused at #4,
    // its fourth value. Count refusals name the accepted counts, as in "9 or 10" for
    // _texSubImage2D.
    const Case cases[] = {
        {"gl.clear()", "gl.clear has wrong number of arguments: 0, was expecting 1"},
        {"gl.bufferData(1, 'x', {}, 1)", "'gl.bufferData': argument #2 is string, expected number"},
        {"gl.bufferData(1, 0, {}, 'x')", "'gl.bufferData': argument #4 is string, expected number"},
        {"gl._shaderSource(1, {})", "'gl._shaderSource': argument #2 is table, expected string"},
        {"gl.uniform4fv(0, 1, -1, {})", "'gl.uniform4fv': argument #3 is number, expected length (a number from 0)"},
        {"gl.drawElements(4, 3, 0x1403, 3, 5)", "'gl.drawElements': argument #5 is number, expected table of numbers"},
        {"gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, -1)", "'gl.readPixels': argument #7 is number, expected length"},
        {"gl._texSubImage2D(1, 2, 3)", "gl._texSubImage2D has wrong number of arguments: 3, was expecting 9 or 10"},
    };
    for (const Case& c : cases) {
        // A substring search in what rejectionOf answers, so other text around the expected line
        // is allowed.
        const std::string logged = rejectionOf(c.call);
        EXPECT_NE(std::string::npos, logged.find(c.logged)) << c.call << " -> " << logged;
    }
}

// Without a GL context every gl function does nothing and answers an empty context's values.
TEST_F(LuaTest, GLModuleDoesNothingWithoutAContext)
{
    // Display mode "none" (an offscreen test before may have left a context current).
    struct NoContext {
        // had is set by its default member initializer before the constructor body switches the
        // context off. The destructor therefore puts back whatever state was found.
        bool had = cocos2d::isGLContextAvailable();
        NoContext() { cocos2d::setGLContextAvailable(false); }
        ~NoContext() { cocos2d::setGLContextAvailable(had); }
    } noContext;
    // Expected, in order: program 0, buffer 0, isProgram false, error 0, uniform location -1, no
    // extensions, an empty info log, and 0 in the first place of the read table. The calls in
    // between, from compiling to clearing, must all return without raising for eval to reach the
    // return.
    EXPECT_EQ("0 0 false 0 -1 0 0 0", eval(R"(
        local program = gl._createProgram()
        gl._shaderSource(0, 'void main() {}')
        gl._compileShader(0)
        gl._linkProgram(program)
        gl._useProgram(program)
        gl.bufferData(0x8892, 3, {1, 2, 3}, 0x88E4)
        gl.uniform4f(0, 1, 1, 1, 1)
        gl.uniformMatrix4fv(0, false, 16, {})
        gl.drawArrays(5, 0, 4)
        gl.drawElements(4, 3, 0x1403, 3, {0, 1, 2})
        gl._texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, 16, {})
        gl.clearColor(1, 0, 0, 1)
        gl.clear(0x4000)
        local pixels = gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, 4)
        return table.concat({program, gl._createBuffer(), tostring(gl.isProgram(program)), gl.getError(),
            gl._getUniformLocation(program, 'u'), #gl.getSupportedExtensions(), #gl._getShaderInfoLog(0), pixels[1]}, ' ')
    )"));
}
