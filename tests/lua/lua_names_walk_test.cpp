// The whole list of Lua names the engine 3.2 registers, walked in a real Lua engine with an offscreen
// GL view: each name is called with each argument count the list gives for it (on an object of its
// class where one can be made without arguments, else on its class table), and a count the binding
// refuses is a fault. Arguments are a value no binding converts (a coroutine), so that a count that
// fits ends in an argument complaint and nothing is done; counts of zero really call the function,
// except for the names that end objects or the process.
#include <fstream>
#include <map>

#include "lua_binding_list.h"
#include "lua_small_offscreen_fixture.h"

namespace {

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
        ["ccs.Armature"] = function() return ccs.Armature:create() end,
        ["ccs.Bone"] = function() return ccs.Bone:create() end,
    }
    local texture
    function walk_texture()
        if not texture then
            texture = cc.RenderTexture:create(4, 4):getSprite():getTexture()
            texture:retain()
        end
        return texture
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
        if class then
            if rawget(class, "getInstance") or class.getInstance then try(function() return class:getInstance() end) end
            if class.create then try(function() return class:create() end) end
            if class.new then try(function() return class:new() end) end
        end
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

class LuaNamesWalkTest : public LuaSmallOffscreenTest {
protected:
    // Calls path:name with n arguments; the outcome from the error or the log lines it wrote.
    enum class Outcome { Accepted, CountRefused, NoReceiver };
    Outcome call(const BindingListEntry& e, int n, std::string* said)
    {
        logLines.clear();
        lua_State* L = this->L();
        lua_getglobal(L, "walk_call");
        lua_pushstring(L, e.path.c_str());
        lua_pushstring(L, e.name.c_str());
        lua_pushinteger(L, n);
        std::string text;
        if (lua_pcall(L, 3, 2, 0) != 0) {
            text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
        } else {
            if (!lua_toboolean(L, -2) && lua_isstring(L, -1)) text = lua_tostring(L, -1);
            lua_pop(L, 2);
        }
        lua_settop(L, 0);
        for (const auto& line : logLines) text += "\n" + line;
        *said = text;
        if (text.find("number of arguments") != std::string::npos || text.find(" arguments, got ") != std::string::npos)
            return Outcome::CountRefused;
        if (text.find("invalid 'self'") != std::string::npos || text.find("not a function") != std::string::npos)
            return Outcome::NoReceiver;
        return Outcome::Accepted;
    }
};

} // namespace

TEST_F(LuaNamesWalkTest, EveryNameTakesTheArgumentCountsTheListGives)
{
    auto entries = readBindingList();
    ASSERT_GT(entries.size(), 2500u);
    eval(kBindingLookupLua);
    eval(kWalkLua);
    std::vector<std::string> refused;
    std::ostringstream unchecked, extra;
    int checked = 0;
    for (const auto& e : entries) {
        if (awaitedClass(e.path)) continue;
        const std::set<int> counts = e.accepted();
        if (counts.empty()) continue;
        bool receiver = true;
        for (int n : counts) {
            if (listErratum(e.path, e.name, n)) continue;
            std::string said;
            const Outcome outcome = call(e, n, &said);
            if (outcome == Outcome::NoReceiver) {
                receiver = false;
                break;
            }
            ++checked;
            if (outcome == Outcome::CountRefused) refused.push_back(e.path + ":" + e.name + " with " + std::to_string(n) + ": " + said);
        }
        if (!receiver) {
            unchecked << e.path << '\t' << e.name << '\n';
            continue;
        }
        // Counts beyond the list's (up to one more than its largest) that are taken all the same.
        for (int n = 1; n <= *counts.rbegin() + 1; ++n) {
            if (counts.count(n)) continue;
            std::string said;
            if (call(e, n, &said) == Outcome::Accepted) extra << e.path << '\t' << e.name << '\t' << n << '\n';
        }
    }
    std::ofstream(TULSK_BINARY_DIR "/api_counts_unchecked.txt") << unchecked.str();
    std::ofstream(TULSK_BINARY_DIR "/api_counts_extra.txt") << extra.str();
    std::string list;
    for (const auto& r : refused) list += "  " + r + "\n";
    EXPECT_TRUE(refused.empty()) << refused.size() << " calls with a count the list gives were refused:\n" << list;
    EXPECT_GT(checked, 2000);
    std::cout << checked << " calls checked\n";
}
