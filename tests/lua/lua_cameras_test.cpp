// Camera and tween actions from scripts, and the remaining methods of the action classes: an
// orbit camera turns a node about its anchor in depth as the engine's does, a camera's eye, centre
// and up are read and set as vectors, a tween drives a scroll view's zoom, and the spline, call,
// fade, animation and action manager methods behave as the engine's.
#include "lua_startup_view_fixture.h"

#include <utility>
#include <vector>

#include "2d/CCActionTween.h"
#include "LuaBasicConversions.h"

namespace {

class LuaCamerasTest : public LuaStartUpViewTest {};

struct OrbitCase {
    const char* name;
    const char* orbit;     // cc.OrbitCamera:create(...) arguments after the duration of 1 s
    const char* point;     // a point of the 200 x 200 node (anchor in the middle, at (640, 384))
    const char* expected;  // its world position halfway, "x y" with one decimal
};

// Halfway the eye is at angleZ + deltaZ / 2 from the z axis: a point at distance d from the anchor
// along the turning axis' normal is seen at d * cos(angle).
const OrbitCase kOrbits[] = {
    {"AboutTheVerticalAxis", "1, 0, 0, 90, 0, 0", "cc.p(200, 100)", "710.7 384.0"},
    {"FromAQuarterTurnBack", "1, 0, 270, 90, 0, 0", "cc.p(0, 100)", "569.3 384.0"},
    {"AboutTheHorizontalAxis", "1, 0, 0, 90, 90, 0", "cc.p(100, 200)", "640.0 454.7"},
    {"AtTheStartNothingTurns", "1, 0, 0, 0, 0, 0", "cc.p(200, 200)", "740.0 484.0"},
};

} // namespace

TEST_F(LuaCamerasTest, OrbitCameraTurnsTheNodeAboutItsAnchorAsTheEngineDoes)
{
    for (const auto& c : kOrbits) {
        eval(std::string(R"(
            node = cc.Node:create()
            node:setContentSize(200, 200)
            node:setAnchorPoint(0.5, 0.5)
            node:setPosition(640, 384)
            scene:addChild(node)
            node:runAction(cc.OrbitCamera:create(1, )") + c.orbit + "))");
        frame(0.1f);
        frames(5, 0.1f);
        EXPECT_EQ(c.expected, eval(std::string("local p = node:convertToWorldSpace(") + c.point +
                                   ") return string.format('%.1f %.1f', p.x, p.y)"))
            << c.name;
        eval("node:removeFromParent()");
    }
}

TEST_F(LuaCamerasTest, ACameraIsReadAndSetAsVectors)
{
    EXPECT_EQ("0 0 true | 0 1 0 | 3 4 5 | 1 2 3", eval(R"(
        local cam = cc.ActionCamera:new()
        local eye, up = cam:getEye(), cam:getUp()
        local first = eye.x .. ' ' .. eye.y .. ' ' .. tostring(eye.z > 0 and eye.z < 1e-6) .. ' | ' ..
            up.x .. ' ' .. up.y .. ' ' .. up.z
        cam:setEye(3, 4, 5)
        local e = cam:getEye()
        cam:setCenter({x = 1, y = 2, z = 3})
        local c = cam:getCenter()
        return first .. ' | ' .. e.x .. ' ' .. e.y .. ' ' .. e.z .. ' | ' .. c.x .. ' ' .. c.y .. ' ' .. c.z)"));
    EXPECT_NE("", rejectionOf("cc.ActionCamera:new():setEye('near')"));
    EXPECT_NE("", rejectionOf("cc.ActionCamera:new():setUp({x = 1})"));
    // A camera looking from straight ahead changes nothing; clones and reverses are actions too.
    EXPECT_EQ("740 484 cc.OrbitCamera cc.ReverseTime", eval(R"(
        local node = cc.Node:create()
        node:setContentSize(200, 200) node:setAnchorPoint(0.5, 0.5) node:setPosition(640, 384)
        scene:addChild(node)
        local orbit = cc.OrbitCamera:create(1, 1, 0, 0, 0, 0, 0)
        node:runAction(orbit)
        local p = node:convertToWorldSpace(cc.p(200, 200))
        return string.format('%d %d', p.x, p.y) .. ' ' .. tolua.type(orbit:clone()) .. ' ' .. tolua.type(orbit:reverse()))"));
}

TEST_F(LuaCamerasTest, ActionTweenDrivesATweenableTargetAndSparesOthers)
{
    // A node that takes tweened values, as the engine's scroll view does for "zoomScale".
    struct Probe : cocos2d::Node, cocos2d::ActionTweenDelegate {
        std::vector<std::pair<std::string, float>> values;
        void updateTweenAction(float value, const std::string& key) override { values.emplace_back(key, value); }
    };
    auto* probe = new Probe();
    probe->init();
    probe->autorelease();
    cocos2d::Director::getInstance()->getRunningScene()->addChild(probe);
    object_to_luaval<cocos2d::Node>(L(), "cc.Node", probe);
    lua_setglobal(L(), "probe");
    eval(R"(
        probe:runAction(cc.ActionTween:create(1, 'width', 100, 300))
        other = cc.Node:create()
        scene:addChild(other)
        other:runAction(cc.ActionTween:create(1, 'scale', 1, 2))
    )");
    frame(0.1f);
    frames(5, 0.1f);
    ASSERT_FALSE(probe->values.empty());
    EXPECT_EQ("width", probe->values.back().first);
    EXPECT_NEAR(200.0f, probe->values.back().second, 0.01f);  // from + (to - from) * 0.5
    EXPECT_EQ("1", eval("return other:getScale()"));           // no tween target: unchanged
    EXPECT_TRUE(logContains("scale"));
    frames(6, 0.1f);
    EXPECT_NEAR(300.0f, probe->values.back().second, 0.01f);
    // Its reverse runs from `to` back to `from`.
    eval("probe:runAction(cc.ActionTween:create(1, 'width', 100, 300):reverse())");
    frame(0.1f);
    frames(2, 0.1f);
    EXPECT_NEAR(260.0f, probe->values.back().second, 0.01f);
    EXPECT_EQ("cc.ActionTween", eval("return tolua.type(cc.ActionTween:create(1, 'width', 1, 2):clone())"));
}

TEST_F(LuaCamerasTest, RemainingActionMethodsBehaveAsTheEngines)
{
    // CallFunc: execute runs the script's function now; the target callback is kept.
    EXPECT_EQ("1 true", eval(R"(
        local calls = 0
        local call = cc.CallFunc:create(function() calls = calls + 1 end)
        call:execute()
        call:setTargetCallback(scene)
        return calls .. ' ' .. tostring(call:getTargetCallback() == scene))"));
    // An animation frame's user information goes in and out as a table.
    EXPECT_EQ("hit 3", eval(R"(
        local frame = cc.AnimationFrame:create(cc.SpriteFrame:create('', cc.rect(0, 0, 1, 1)), 1)
        frame:setUserInfo({event = 'hit', damage = 3})
        local info = frame:getUserInfo()
        return info.event .. ' ' .. info.damage)"));
    EXPECT_NE(
        "", rejectionOf("cc.AnimationFrame:create(cc.SpriteFrame:create('', cc.rect(0, 0, 1, 1)), 1):setUserInfo(4)"));
    // A cache of its own takes animations from a property list's content (format 2).
    EXPECT_EQ("true 2 0.25 nil", eval(R"(
        cc.SpriteFrameCache:getInstance():addSpriteFrame(cc.SpriteFrame:create('', cc.rect(0, 0, 2, 2)), 'walk1.png')
        cc.SpriteFrameCache:getInstance():addSpriteFrame(cc.SpriteFrame:create('', cc.rect(2, 0, 2, 2)), 'walk2.png')
        local cache = cc.AnimationCache:new()
        local ok = cache:init()
        cache:addAnimationsWithDictionary({
            properties = {format = 2},
            animations = {walk = {delayPerUnit = 0.25, frames = {{spriteframe = 'walk1.png', delayUnits = 1},
                                                                  {spriteframe = 'walk2.png', delayUnits = 1}}}},
        }, 'anims.plist')
        local walk = cache:getAnimation('walk')
        cc.SpriteFrameCache:getInstance():removeSpriteFrameByName('walk1.png')
        cc.SpriteFrameCache:getInstance():removeSpriteFrameByName('walk2.png')
        return tostring(ok) .. ' ' .. #walk:getFrames() .. ' ' .. walk:getDelayPerUnit() .. ' ' ..
            tostring(cc.AnimationCache:getInstance():getAnimation('walk')))"));
    EXPECT_NE("", rejectionOf("cc.AnimationCache:new():addAnimationsWithDictionary('walk', 'anims.plist')"));
    // Animate gives its animation back.
    EXPECT_EQ("true", eval(R"(
        local animation = cc.Animation:create()
        return tostring(cc.Animate:create(animation):getAnimation() == animation))"));
    // A paused manager's targets are the running ones, and they move again once resumed.
    eval(R"(
        mover = cc.Node:create() scene:addChild(mover)
        mover:runAction(cc.MoveBy:create(1, cc.p(100, 0)))
        manager = cc.Director:getInstance():getActionManager()
        paused = manager:pauseAllRunningActions()
    )");
    frames(3, 0.1f);
    EXPECT_EQ("0", eval("return mover:getPositionX()"));
    eval("manager:resumeTargets(paused)");
    frames(3, 0.1f);
    EXPECT_NE("0", eval("return mover:getPositionX()"));
    EXPECT_EQ("cc.ActionManager", eval("return tolua.type(cc.ActionManager:new())"));
    // FadeIn with a reverse action fades to that action's starting opacity.
    eval(R"(
        faded = cc.Sprite:create() scene:addChild(faded) faded:setOpacity(0)
        local fadeOut = cc.FadeOut:create(1)
        fadeOut:startWithTarget(cc.Sprite:create())
        local fadeIn = cc.FadeIn:create(0.2)
        fadeIn:setReverseAction(fadeOut)
        faded:runAction(fadeIn)
    )");
    frames(4, 0.1f);
    EXPECT_EQ("255", eval("return faded:getOpacity()"));
    // Splines made with new and init run as created ones; updatePosition places the target.
    EXPECT_EQ("2 true 30 40", eval(R"(
        local points = {cc.p(0, 0), cc.p(100, 0)}
        local spline = cc.CardinalSplineTo:new()
        local ok = spline:initWithDuration(1, points, 0.5)
        local n = #spline:getPoints()
        local node = cc.Node:create() scene:addChild(node)
        spline:startWithTarget(node)
        spline:updatePosition(cc.p(30, 40))
        local x, y = node:getPosition()
        return n .. ' ' .. tostring(ok) .. ' ' .. x .. ' ' .. y)"));
    EXPECT_EQ("true true", eval(R"(
        local points = {cc.p(0, 0), cc.p(10, 10)}
        return tostring(cc.CardinalSplineBy:new():initWithDuration(1, points, 0)) .. ' ' ..
            tostring(cc.CatmullRomTo:create(1, points):initWithDuration(2, points)))"));
}
