/*
 * Tests that the Lua bindings act on the engine's objects as the engine's own calls do. The areas
 * covered are node setters and getters, script schedules tied to their node, rejected calls, the
 * lifetime and identity of script values, constants and value helpers, the director with its
 * scheduler and action manager, and the audio engine singleton. Each test runs Lua through `eval`,
 * which returns the script's result as a string, against the fixture's running scene, which
 * scripts see as the global `scene`. Between steps, `frame`/`frames` advance the engine, and
 * outcomes are read back from results, raised errors (`errorOf`), logged rejections
 * (`rejectionOf`) and the log (`logContains`).
 */
#include "lua_scene_fixture.h"

using namespace cocos2d;

namespace {

using LuaBindingsTest = LuaRunningSceneTest;

} // namespace

// Each setter is checked through its getter in one script, so a single false clause turns the
// whole result from "true" into "false".
TEST_F(LuaBindingsTest, NodeMethodsChangeTheNode)
{
    // setPositionZ(2) is followed by setVertexZ(5), and both getters must answer 5, so the two
    // share one value. The anchor point in points is 10 * 0.5 = 5. Converting the anchor to world
    // space and back must come within 1e-3 of 0.
    EXPECT_EQ("true", eval(R"(
        local n = cc.Node:create()
        scene:addChild(n)
        n:setPosition(cc.p(3, 4))
        local p = n:getPositionTable()
        n:setPositionZ(2) n:setVertexZ(5)
        n:setRotationSkewX(10) n:setRotationSkewY(20)
        n:setSkewX(1) n:setSkewY(2)
        n:setScaleX(2) n:setScaleY(3) n:setScaleZ(4)
        n:setGlobalZOrder(7) n:setLocalZOrder(9)
        n:setTag(11) n:setName("n")
        n:setOpacity(128) n:setColor(cc.c3b(1, 2, 3))
        n:setCascadeOpacityEnabled(true) n:setCascadeColorEnabled(true)
        n:ignoreAnchorPointForPosition(true)
        n:setContentSize(10, 20)
        n:setAnchorPoint(0.5, 0.5)
        n:setNormalizedPosition(cc.p(0.5, 0.5))
        local child = cc.Node:create()
        n:addChild(child, 1, "kid")
        n:reorderChild(child, 5)
        n:sortAllChildren()
        local user = cc.Node:create()
        n:setUserObject(user)
        local found = {}
        n:enumerateChildren("kid", function(c) found[#found + 1] = c return false end)
        local world = n:convertToWorldSpaceAR(cc.p(0, 0))
        local back = n:convertToNodeSpaceAR(world)
        return p.x == 3 and p.y == 4 and n:getPositionZ() == 5 and n:getVertexZ() == 5
            and n:getRotationSkewX() == 10 and n:getRotationSkewY() == 20
            and n:getSkewX() == 1 and n:getSkewY() == 2
            and n:getScaleX() == 2 and n:getScaleY() == 3 and n:getScaleZ() == 4
            and n:getGlobalZOrder() == 7 and n:getLocalZOrder() == 9 and n:getZOrder() == 9
            and n:getTag() == 11 and n:getName() == "n"
            and n:getOpacity() == 128 and n:getDisplayedOpacity() == 128
            and n:getColor().g == 2 and n:getDisplayedColor().b == 3
            and n:isCascadeOpacityEnabled() and n:isCascadeColorEnabled()
            and n:isIgnoreAnchorPointForPosition()
            and n:getContentSize().height == 20 and n:getAnchorPointInPoints().x == 5
            and n:getNormalizedPosition().x == 0.5
            and child:getLocalZOrder() == 5 and n:getChildByName("kid") == child
            and n:getUserObject() == user and #found == 1 and found[1] == child
            and math.abs(back.x) < 1e-3 and n:isRunning() and n:getScene() == scene
            and n:getScheduler() == cc.Director:getInstance():getScheduler()
            and n:getActionManager() == cc.Director:getInstance():getActionManager()
            and n:getEventDispatcher() == cc.Director:getInstance():getEventDispatcher()
            and n:getOrderOfArrival() > 0 and n:getDescription():find("Node") ~= nil
    )"));
}

// A callback scheduled with interval 0 runs once per frame and gets its node as `sender`. It must
// stop while the node is paused, once unscheduled, and once the node is removed.
TEST_F(LuaBindingsTest, ScheduledScriptFunctionsFollowTheirNode)
{
    // The globals `ticks`, `node` and `key` outlive this chunk so that later `eval` calls can read
    // and change them. The assert inside the callback would log a Lua error if `sender` were not
    // the node.
    eval(R"(
        ticks = 0
        node = cc.Node:create()
        scene:addChild(node)
        key = node:schedule(function(dt, sender) ticks = ticks + 1 assert(sender == node) end, 0)
    )");
    frames(4);
    int first = std::stoi(eval("return ticks"));
    // At least 3 ticks in 4 frames, not 4, so the first frame after scheduling may not tick.
    EXPECT_GE(first, 3);
    eval("node:pause()");
    frames(3);
    // While paused the count must not move from `first`.
    EXPECT_EQ(std::to_string(first), eval("return ticks"));
    // Resume and unschedule happen in one chunk, so no frame runs between them and the count stays
    // at `first`.
    eval("node:resume() node:unschedule(key)");
    frames(3);
    EXPECT_EQ(std::to_string(first), eval("return ticks"));
    // Removed with cleanup, a node stops its schedules.
    eval("node:schedule(function() ticks = ticks + 1 end, 0) node:removeFromParent()");
    frames(3);
    EXPECT_EQ(std::to_string(first), eval("return ticks"));
    // A failed assert in any callback would have logged a Lua error, so its absence covers every
    // tick above.
    EXPECT_FALSE(logContains("[LUA ERROR]"));
}

TEST_F(LuaBindingsTest, WrongCallsAreLoggedNamingMethodAndArgumentAndChangeNothing)
{
    // As with the engine 3.2, a wrong argument count or kind logs a line and the call does nothing
    // (the script goes on); only a self that is not such an object raises a Lua error.
    struct Case {
        // The script fragment that makes the wrong call on the node `n`.
        const char* call;
        // A substring that must appear in the logged line or the raised error.
        const char* message;
        // True when the call raises a Lua error rather than only logging.
        bool raises;
    };
    const Case cases[] = {
        {"n:setPosition('x', 1)", "'cc.Node:setPosition': argument #1 is string, expected number", false},
        {"n:setPosition(7, 'y')", "'cc.Node:setPosition': argument #2 is string, expected number", false},
        {"n:setPosition(1, 2, 3)", "cc.Node:setPosition has wrong number of arguments: 3, was expecting 1 or 2", false},
        {"n:setVisible()", "cc.Node:setVisible has wrong number of arguments: 0, was expecting 1", false},
        {"n:setColor(5)", "argument #1 is number, expected colour {r, g, b}", false},
        {"n:setName({})", "argument #1 is table, expected string", false},
        {"n:addChild(cc.Hide:create())", "cc.Node:addChild", false},
        {"n:runAction(nil)", "Node::runAction: the action is null", false},
        {"cc.Menu:create(cc.Node:create())", "argument #1 is cc.Node, expected cc.MenuItem", false},
        {"cc.MenuItem:create():registerScriptTapHandler('f')", "argument #1 is string, expected function", false},
        {"cc.EventListenerCustom:create('x')", "has wrong number of arguments", false},
        {"cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(cc.Node:create(), 1)",
         "argument #1 is cc.Node, expected cc.EventListener", false},
        {"cc.Sprite:createWithTexture(cc.Node:create())", "expected cc.Texture2D", false},
        {"cc.SimpleAudioEngine:getInstance():playEffect()", "wrong number of arguments", false},
        {"cc.ProgressTimer:create(cc.Node:create())", "argument #1 is cc.Node, expected cc.Sprite", false},
        {"cc.Label:createWithSystemFont(1)", "invalid arguments in function 'cc.Label:createWithSystemFont'", false},
        {"cc.TextureCache:getInstance():addImageAsync('a.png', 3)", "argument #2 is number, expected function", false},
        {"cc.Node.getTag(cc.Hide:create())", "invalid 'self' in function 'cc.Node:getTag'", true},
        {"cc.Node.getTag(42)", "invalid 'self'", true},
        {"cc.Node.getTag()", "invalid 'self'", true},
        {"cc.Node.setPosition(cc.Hide:create(), 1, 2)", "invalid 'self'", true},
        {"cc.SimpleAudioEngine.stopAllEffects(cc.Node:create())", "invalid 'self'", true},
    };
    // The snapshot covers every property the wrong calls aim at (position, visibility, colour,
    // name, children, actions), joined into one string so before and after compare as a whole.
    const char* state =
        "return table.concat({n:getPositionX(), n:getPositionY(), tostring(n:isVisible()), "
        "n:getColor().r, n:getName(), n:getChildrenCount(), n:getNumberOfRunningActions()}, ' ')";
    for (const Case& c : cases) {
        // Each case starts from a new node with known values, so one case's effects cannot hide
        // another's.
        eval("n = cc.Node:create() n:setPosition(4, 5) n:setName('keep')");
        const std::string before = eval(state);
        if (c.raises) {
            // Cases with a bad `self` are expected to raise, and the error text must name the
            // problem.
            const std::string error = errorOf(c.call);
            EXPECT_NE(std::string::npos, error.find(c.message)) << c.call << " -> " << error;
        } else {
            // The call returns nothing, and the script goes on to the next statement.
            const std::string logged =
                rejectionOf(std::string("local r = {") + c.call + "} assert(#r == 0) went_on = true");
            EXPECT_NE(std::string::npos, logged.find(c.message)) << c.call << " -> " << logged;
            // The rejection must be a single log line.
            EXPECT_EQ(std::string::npos, logged.find('\n')) << "one line: " << logged;
            // Reading `went_on` also clears it, so the next case cannot pass on this case's value.
            EXPECT_EQ("true", eval("local w = went_on went_on = nil return tostring(w)")) << c.call;
        }
        // A rejected call must leave every snapshotted property as it was.
        EXPECT_EQ(before, eval(state)) << c.call;
    }
    // No values may be left on the Lua stack after all the cases.
    EXPECT_EQ(0, lua_gettop(L()));
}

TEST_F(LuaBindingsTest, ScriptValuesFollowTheReferenceRules)
{
    // A script value does not keep an autoreleased object: at the end of the frame it is gone, and
    // its methods raise an error naming the method. retain keeps it until release.
    eval(R"(
        loose = cc.Node:create()
        kept = cc.Node:create()
        kept:retain()
        action = cc.MoveBy:create(1, cc.p(1, 1))
        removed = cc.Sprite:create()
        scene:addChild(removed)
    )");
    // At the end of this frame the autoreleased `loose` and `action` are freed. `removed` lives on
    // because the scene holds it, and `kept` because of its retain.
    frame();
    eval("removed:removeFromParent()");
    // Removing `removed` from the scene drops the last reference, so this frame frees it too.
    frame();
    struct Case {
        const char* call;
    };
    const char* deadCalls[] = {"loose:getPosition()",  "loose:setVisible(true)",
                               "action:getDuration()", "removed:setTexture('a.png')",
                               "removed:getTexture()", "loose:runAction(cc.Hide:create())"};
    for (const char* call : deadCalls) {
        std::string error = errorOf(call);
        // A dead object's call may be reported either as destroyed or as an invalid self, so
        // either word is accepted.
        EXPECT_TRUE(error.find("destroyed") != std::string::npos || error.find("invalid") != std::string::npos)
            << call << " -> " << error;
    }
    // A destroyed object as an argument is a wrong argument: logged, nothing done.
    EXPECT_NE(std::string::npos, rejectionOf("scene:addChild(loose)").find("argument #1 is a destroyed object"));
    // After the pool drained, only the script's retain is left, so the count is exactly 1 and the
    // tag is still the default -1.
    EXPECT_EQ("true", eval("return kept:getReferenceCount() == 1 and kept:getTag() == -1"));
    eval("kept:release()");
    // The release drops the count to zero, so the object is gone and its method raises an error.
    EXPECT_NE("", errorOf("kept:getTag()"));
    // The same object is always the same script value, with the fields a script put on it.
    EXPECT_EQ("true", eval(R"(
        local n = cc.Node:create()
        scene:addChild(n, 0, 99)
        n.note = "mine"
        return scene:getChildByTag(99) == n and scene:getChildByTag(99).note == "mine"
    )"));
}

// Value constructors return tables with named fields, and `cc.p` also copies a point. The tag,
// event and key constants must match the engine's numbers, and the misspelt `EVENT_CUSTIOM` must
// equal `EVENT_CUSTOM`. The 3-4-5 triangle gives a distance of exactly 5.
TEST_F(LuaBindingsTest, ConstantsAndValueHelpers)
{
    EXPECT_EQ("true", eval(R"(
        local p = cc.p(1, 2)
        local q = cc.p(p)
        return p.x == 1 and q.y == 2 and cc.size(3, 4).height == 4 and cc.rect(1, 2, 3, 4).width == 3
            and cc.c3b(1, 2, 3).b == 3 and cc.c4b(1, 2, 3, 4).a == 4 and cc.c4f(0.5, 0, 0, 1).r == 0.5
            and cc.Handler.NODE == 0 and cc.Handler.MENU_CLICKED == 1 and cc.Handler.CALLFUNC == 2
            and cc.Handler.EVENT_TOUCH_BEGAN < cc.Handler.EVENT_TOUCH_ENDED
            and cc.Handler.EVENT_CUSTOM == cc.Handler.EVENT_CUSTIOM
            and cc.EVENT_TOUCH_ONE_BY_ONE == 1 and cc.TOUCHES_ONE_BY_ONE == 1
            and cc.KeyCode.KEY_SPACE ~= nil and cc.EventCode.ENDED == 2
            and cc.rectContainsPoint(cc.rect(0, 0, 10, 10), cc.p(5, 5))
            and cc.pGetDistance(cc.p(0, 0), cc.p(3, 4)) == 5
    )"));
}

TEST_F(LuaBindingsTest, DirectorSchedulerAndActionManager)
{
    // The action is added paused (third argument true), yet it still counts as one of the node's
    // actions and is found by its tag 3 until removed. The time scale is set back to 1 so later
    // frames run at normal speed.
    EXPECT_EQ("true", eval(R"(
        local director = cc.Director:getInstance()
        local other = cc.Scene:create()
        director:pushScene(other)
        local manager = director:getActionManager()
        local node = cc.Node:create()
        scene:addChild(node)
        local move = cc.MoveBy:create(1, cc.p(5, 0))
        move:setTag(3)
        manager:addAction(move, node, true)
        local count = manager:getNumberOfRunningActionsInTarget(node)
        manager:resumeTarget(node)
        manager:pauseTarget(node)
        local got = manager:getActionByTag(3, node)
        manager:removeActionByTag(3, node)
        director:getScheduler():setTimeScale(2)
        local scale = director:getScheduler():getTimeScale()
        director:getScheduler():setTimeScale(1)
        director:setDisplayStats(true)
        return count == 1 and got == move and manager:getNumberOfRunningActionsInTarget(node) == 0
            and scale == 2 and director:isDisplayStats() and director:getTotalFrames() > 0
            and director:getWinSize().width >= 0 and tolua.type(director:getTextureCache()) == "cc.TextureCache"
            and director:getAnimationInterval() > 0
    )"));
    // The pushed scene and then the pop take effect only over following frames, after which
    // `scene` must be running again.
    frames(2);
    eval("cc.Director:getInstance():popScene()");
    frames(2);
    EXPECT_EQ("true", eval("return cc.Director:getInstance():getRunningScene() == scene"));
}

// Sound calls on files that do not exist must not fail. Volumes come back within 1e-6 of what was
// set, and `playEffect` still returns a numeric id.
TEST_F(LuaBindingsTest, AudioEngineAndApplication)
{
    EXPECT_EQ("true", eval(R"(
        local audio = cc.SimpleAudioEngine:getInstance()
        audio:setEffectsVolume(0.5)
        audio:setBackgroundMusicVolume(0.25)
        local id = audio:playEffect("no/such/sound.wav")
        audio:playEffect("no/such/sound.wav", false)
        audio:preloadEffect("no/such/sound.wav")
        audio:stopEffect(id)
        audio:pauseAllEffects() audio:resumeAllEffects() audio:stopAllEffects()
        audio:unloadEffect("no/such/sound.wav")
        audio:playBackgroundMusic("no/such/music.ogg", true)
        audio:stopBackgroundMusic()
        return math.abs(audio:getEffectsVolume() - 0.5) < 1e-6 and math.abs(audio:getBackgroundMusicVolume() - 0.25) < 1e-6
            and type(id) == "number" and not audio:isBackgroundMusicPlaying()
    )"));
    // After end, a kept script value of the engine refuses calls instead of reaching freed memory.
    eval("audio = cc.SimpleAudioEngine:getInstance() cc.SimpleAudioEngine:destroyInstance()");
    // The destroyed instance is refused with an "invalid 'cobj'" error rather than being used.
    EXPECT_NE(std::string::npos, errorOf("audio:stopAllEffects()").find("invalid 'cobj'"));
    // getInstance then makes a new engine, seen by scripts as a different value from the kept one,
    // and its calls work.
    EXPECT_EQ("true", eval("local a = cc.SimpleAudioEngine:getInstance() a:stopAllEffects() return a ~= audio"));
    // No application object exists in this test program: getInstance answers nil.
    EXPECT_EQ("nil", eval("return cc.Application:getInstance()"));
}
