// nil for an object argument, as the engine 3.2 takes it: creators, init functions and methods
// read it as no object; where the engine cannot do without the object, the call logs and does
// nothing. What was made from nil keeps working when the frames run.
#include "lua_scene_fixture.h"

namespace {

using LuaNilArgumentsTest = LuaRunningSceneTest;

} // namespace

// Each case runs a maker that assigns the global o, then a Lua check that must hold for the object
// it made; the nil takes the place of a texture, sprite, stencil, container or list entry.
TEST_F(LuaNilArgumentsTest, CreatorsAndInitFunctionsTakeNilForNoObject)
{
    struct Case {
        // A Lua chunk that must assign o; it may hold several statements, as the initWithViewSize
        // case does.
        const char* make; // sets o
        // A Lua boolean expression about o, wrapped in parentheses when it is evaluated so that
        // its own and/or stay grouped.
        const char* check;
    };
    // In the list cases the expected numbers show the nil was dropped: Sequence 1 + 2 gives 3,
    // Spawn takes the longest child, 2, and Menu and MenuItemToggle keep their one real item.
    const Case cases[] = {
        {"o = cc.ParticleBatchNode:createWithTexture(nil, 3000)", "o:getTexture() == nil"},
        {"o = cc.ProgressTimer:create(nil)", "o:getSprite() == nil"},
        {"o = cc.ClippingNode:create(nil)", "o:getStencil() == nil"},
        {"o = cc.ScrollView:create(cc.size(10, 10), nil)", "o:getContainer() ~= nil"},
        {"o = cc.ScrollView:new() ok = o:initWithViewSize(cc.size(10, 10), nil)", "ok and o:getContainer() ~= nil"},
        // In a list of objects, nil is left out.
        {"o = cc.Sequence:create(cc.DelayTime:create(1), nil, cc.DelayTime:create(2))", "o:getDuration() == 3"},
        {"o = cc.Spawn:create(nil, cc.DelayTime:create(2), nil)", "o:getDuration() == 2"},
        {"o = cc.Menu:create(nil, cc.MenuItem:create())", "o:getChildrenCount() == 1"},
        {"o = cc.MenuItemToggle:create(cc.MenuItem:create(), nil)", "#o:getSubItems() == 1"},
    };
    for (const Case& c : cases) {
        // The log is cleared per case, so a line logged by an earlier case cannot fail this one.
        logCapture.clear();
        // o is reset first; otherwise a maker that assigns nothing would leave the previous case's
        // object and pass the o ~= nil check.
        eval(std::string("o = nil ") + c.make);
        EXPECT_EQ("true", eval(std::string("return o ~= nil and (") + c.check + ")")) << c.make;
        // gtest evaluates the streamed message only when the expectation fails, so front() is
        // called only on a non-empty list.
        EXPECT_TRUE(logLines().empty()) << c.make << ": " << logLines().front();
        // Shown for a few frames, what nil made does not reach for the object it lacks.
        eval("if o.addChild then scene:addChild(o) end");
        frames(3);
        // The node is taken off again so the next case starts with the scene as it was.
        eval("if o.removeFromParent then o:removeFromParent() end");
    }
}

// 3.2's particle test makes its batch node with no texture, adds systems to it and then gives it
// theirs.
TEST_F(LuaNilArgumentsTest, ABatchNodeWithoutTextureTakesSystemsAndTheTextureLater)
{
    // The expected string is the child count, then whether the first system now has the texture
    // given to the batch, then whether the batch has it too; addChild passes the system, z order i
    // and tag -1.
    EXPECT_EQ("2 true true", eval(R"(
        batch = cc.ParticleBatchNode:createWithTexture(nil, 3000)
        scene:addChild(batch)
        texture = cc.RenderTexture:create(4, 4):getSprite():getTexture()
        local systems = {}
        for i = 1, 2 do
            systems[i] = cc.ParticleSystemQuad:createWithTotalParticles(20)
            systems[i]:setEmissionRate(100)
            systems[i]:setDuration(-1)
            batch:addChild(systems[i], i, -1)
        end
        batch:setTexture(texture)
        return batch:getChildrenCount() .. ' ' .. tostring(systems[1]:getTexture() == texture) .. ' ' ..
            tostring(batch:getTexture() == texture))"));
    // Five frames run the two emitting systems inside the batch once it has a texture.
    frames(5);
    // With its texture set, the batch refuses a system without it as before.
    logCapture.clear();
    eval(R"(
        local other = cc.ParticleSystemQuad:createWithTotalParticles(5)
        other:setTexture(nil)
        batch:addChild(other, 3, -1))");
    EXPECT_TRUE(logContains("ParticleSystem is not using the same texture id"));
    // The count stays at 2, so the refused system was not added.
    EXPECT_EQ("2", eval("return batch:getChildrenCount()"));
}

TEST_F(LuaNilArgumentsTest, CallsThatCannotDoWithoutTheirObjectLogAndDoNothing)
{
    struct Case {
        const char* call;
        const char* logged;
        // Evaluated as a Lua expression after the call; "true" is used where the call leaves no
        // state to check.
        const char* unchanged; // true when nothing was done
    };
    const Case cases[] = {
        {"n:runAction(nil)", "Node::runAction: the action is null", "n:getNumberOfRunningActions() == 0"},
        {"cc.MoveBy:create(1, cc.p(5, 5)):startWithTarget(nil)", "Action::startWithTarget: the target is null", "true"},
        {"n:convertTouchToNodeSpace(nil)", "Node::convertTouchToNodeSpace: the touch is null", "true"},
        {"n:addChild(nil)", "'cc.Node:addChild': argument #1 is nil, expected cc.Node", "n:getChildrenCount() == 0"},
        {"director:setScheduler(nil)", "Director::setScheduler: the scheduler is null",
         "director:getScheduler() ~= nil"},
        {"director:setActionManager(nil)", "Director::setActionManager: the action manager is null",
         "director:getActionManager() ~= nil"},
        {"director:setEventDispatcher(nil)", "Director::setEventDispatcher: the event dispatcher is null",
         "director:getEventDispatcher() ~= nil"},
        {"n:setScheduler(nil)", "Node::setScheduler: the scheduler is null", "n:getScheduler() ~= nil"},
        {"n:setActionManager(nil)", "Node::setActionManager: the action manager is null",
         "n:getActionManager() ~= nil"},
        {"n:setEventDispatcher(nil)", "Node::setEventDispatcher: the event dispatcher is null",
         "n:getEventDispatcher() ~= nil"},
        {"cc.ScrollView:create(cc.size(5, 5)):isNodeVisible(nil)", "ScrollView::isNodeVisible: the node is null",
         "true"},
        {"ccui.LinearLayoutParameter:create():copyProperties(nil)",
         "LayoutParameter::copyProperties: the model is null", "true"},
        {"cc.Sequence:create(nil, nil)", "cc.Sequence:create: no action among the arguments", "true"},
        {"a = cc.Speed:create(cc.DelayTime:create(1), 2) a:setInnerAction(nil)",
         "Speed::setInnerAction: the action is null", "a:getInnerAction() ~= nil"},
        {"a = cc.RepeatForever:create(cc.DelayTime:create(1)) a:setInnerAction(nil)",
         "RepeatForever::setInnerAction: the action is null", "a:getInnerAction() ~= nil"},
        {"a = cc.Repeat:create(cc.DelayTime:create(1), 2) a:setInnerAction(nil)",
         "Repeat::setInnerAction: the action is null", "a:getInnerAction() ~= nil"},
        {"a = cc.TargetedAction:create(cc.Node:create(), cc.DelayTime:create(1)) a:setForcedTarget(nil)",
         "TargetedAction::setForcedTarget: the target is null", "a:getForcedTarget() ~= nil"},
        {"a = cc.ControlSlider:create(cc.Sprite:create(), cc.Sprite:create(), cc.Sprite:create()) "
         "a:setThumbSprite(nil)",
         "ControlSlider::setThumbSprite: the part is null", "a:getThumbSprite() ~= nil"},
        {"a = cc.ControlStepper:create(cc.Sprite:create(), cc.Sprite:create()) a:setMinusLabel(nil)",
         "ControlStepper::setMinusLabel: the part is null", "a:getMinusLabel() ~= nil"},
        {"a = cc.Animate:create(cc.Animation:create()) a:setAnimation(nil)",
         "Animate::setAnimation: the animation is null", "a:getAnimation() ~= nil"},
        {"ScriptHandlerMgr:getInstance():registerScriptHandler(nil, function() end, 1)",
         "ScriptHandlerMgr:registerScriptHandler: the object is nil", "true"},
        {"ScriptHandlerMgr:getInstance():unregisterScriptHandler(nil, 1)",
         "ScriptHandlerMgr:unregisterScriptHandler: the object is nil", "true"},
    };
    for (const Case& c : cases) {
        // A fresh node n is made and added for each case, so a rejected call can only have touched
        // this one node; director is bound anew as well.
        eval("director = cc.Director:getInstance() n = cc.Node:create() scene:addChild(n)");
        // rejectionOf gives the text reported for the call, and that text must contain the
        // expected message.
        const std::string logged = rejectionOf(c.call);
        EXPECT_NE(std::string::npos, logged.find(c.logged)) << c.call << " -> " << logged;
        EXPECT_EQ("true", eval(std::string("return ") + c.unchanged)) << c.call;
        // The node and the director go on: an action runs, the frames are drawn.
        eval("n:runAction(cc.MoveBy:create(0.05, cc.p(10, 0)))");
        frames(6);
        // A new node starts at x 0, so after six frames the 0.05 s move by 10 must have ended at
        // exactly 10.
        EXPECT_EQ("10", eval("return n:getPositionX()")) << c.call;
        eval("n:removeFromParent()");
    }
}

// Actions and transitions made around nil, as 3.2 lets a script make them: each either is not made
// (a log line says why) or runs its course without the object it lacks.
TEST_F(LuaNilArgumentsTest, ActionsAndTransitionsMadeAroundNilRunWithoutIt)
{
    // Each maker leaves out an inner action, a target, an animation or a sprite frame.
    const char* const makers[] = {
        "cc.Speed:create(nil, 1)",
        "cc.RepeatForever:create(nil)",
        "cc.Repeat:create(nil, 2)",
        "cc.EaseIn:create(nil, 2)",
        "cc.EaseElasticOut:create(nil, 0.3)",
        "cc.EaseBezierAction:create(nil)",
        "cc.ReverseTime:create(nil)",
        "cc.TargetedAction:create(nil, cc.MoveBy:create(0.05, cc.p(1, 1)))",
        "cc.TargetedAction:create(cc.Node:create(), nil)",
        "cc.Follow:create(nil)",
        "cc.Animate:create(nil)",
        "cc.Spawn:create(nil, nil)",
        "cc.Sequence:create(cc.DelayTime:create(0.01), nil)",
        // An animation whose frame has no sprite frame.
        "cc.Animate:create(cc.Animation:create({cc.AnimationFrame:create(nil, 1)}, 0.01))",
    };
    for (const char* make : makers) {
        // A fresh sprite per maker, so an action left from an earlier maker cannot affect this
        // one.
        eval("n = cc.Sprite:create() scene:addChild(n)");
        logCapture.clear();
        const std::string made =
            eval(std::string("a = ") + make + " if a then n:runAction(a) end return tostring(a ~= nil)");
        // A maker that returns nil must have logged its reason.
        EXPECT_TRUE(made == "true" || !logLines().empty()) << make << " made nothing and said nothing";
        frames(6);
        eval("n:removeFromParent()");
        // One more frame after the removal, so the next maker starts once the removed sprite and
        // its action are gone.
        frames(1);
    }
    logCapture.clear();
    // The transition is used only if it was made, and the running scene is left as it is when
    // creation is refused.
    eval("t = cc.TransitionFade:create(0.05, nil) if t then cc.Director:getInstance():replaceScene(t) end");
    EXPECT_TRUE(logContains("TransitionScene: the scene to go to is null"));
    frames(8);
    // After the frames a running scene must still exist, whether or not the transition was made.
    EXPECT_EQ("true", eval("return cc.Director:getInstance():getRunningScene() ~= nil"));
    // Replacing or pushing a nil scene must report something, and after two frames the director
    // still has a running scene.
    for (const char* call : {"replaceScene", "pushScene"}) {
        const std::string logged = rejectionOf(std::string("cc.Director:getInstance():") + call + "(nil)");
        EXPECT_FALSE(logged.empty()) << call;
        frames(2);
        EXPECT_EQ("true", eval("return cc.Director:getInstance():getRunningScene() ~= nil")) << call;
    }
}
