// Mouse, focus and accelerometer listeners, the events scripts make and dispatch themselves,
// listener clones, script timers and components, as a 3.2 screen uses them.
#include "lua_scene_fixture.h"

#include "platform/CCGLView.h"
#include "platform/CCWindowMouse.h"

using namespace cocos2d;

namespace {

// The start-up's view: a 1280 x 768 frame showing the 960 x 640 design area at (160, 64) with no
// scaling, so a window point (x, y) is the design point (x - 160, 768 - 64 - y)... as the policy
// maps it.
class LuaInputEventsTest : public LuaSceneTest {
protected:
    void SetUp() override
    {
        LuaSceneTest::SetUp();
        // A null view gives a 960 x 640 frame with no window; the 480 x 320 design has the same
        // aspect, so SHOW_ALL scales it by exactly 2 with no border, and every window point maps
        // to design by halving x and flipping y.
        auto* view = GLView::createNull("input", Size(960, 640));
        Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
        eval("scene = cc.Scene:create() cc.Director:getInstance():runWithScene(scene)");
        // Two frames pass after runWithScene so the director's loop has made the scene the running
        // one before a test adds nodes or listeners to it.
        frames(2);
    }
};

} // namespace

// Window mouse input must reach a script's mouse listener with its position in design points and
// its wheel's y negated, and a listener's clone must keep working after the original listener is
// collected.
TEST_F(LuaInputEventsTest, WindowMouseReachesScriptListenersInDesignPoints)
{
    eval(R"(
        heard = {}
        local function note(name)
            return function(event)
                heard[#heard + 1] = string.format('%s %g,%g b%d s%g,%g', name, event:getCursorX(), event:getCursorY(),
                                                  event:getMouseButton(), event:getScrollX(), event:getScrollY())
            end
        end
        local listener = cc.EventListenerMouse:create()
        listener:registerScriptHandler(note('down'), cc.Handler.EVENT_MOUSE_DOWN)
        listener:registerScriptHandler(note('up'), cc.Handler.EVENT_MOUSE_UP)
        listener:registerScriptHandler(note('move'), cc.Handler.EVENT_MOUSE_MOVE)
        listener:registerScriptHandler(note('scroll'), cc.Handler.EVENT_MOUSE_SCROLL)
        node = cc.Node:create()
        scene:addChild(node)
        node:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, node)
        mouse = listener
    )");
    // The 960 x 640 frame shows the 480 x 320 design at scale 2: window (100, 40) is design
    // (50, 300); the wheel's y turns round.
    const GLView* view = Director::getInstance()->getOpenGLView();
    // Each case is one window mouse call and the single line the listener is expected to add for
    // it.
    struct Case {
        WindowMouseAction action;
        float x, y;
        int button;
        float wheelX, wheelY;
        const char* heard;
    };
    // Traced through the scale of 2: (300, 440) gives x 300 / 2 = 150 and y (640 - 440) / 2 = 100;
    // (960, 640) gives (480, 0); the scroll at (0, 0) gives (0, 320) with wheel (1, 3) heard as 1,
    // -3.
    const Case cases[] = {
        {WindowMouseAction::DOWN, 100, 40, 0, 0, 0, "down 50,300 b0 s0,0"},
        {WindowMouseAction::MOVE, 300, 440, 1, 0, 0, "move 150,100 b1 s0,0"},
        {WindowMouseAction::UP, 960, 640, 2, 0, 0, "up 480,0 b2 s0,0"},
        {WindowMouseAction::SCROLL, 0, 0, 0, 1, 3, "scroll 0,320 b0 s1,-3"},
    };
    // The count is checked after every dispatch, so a listener that heard an action twice, or not
    // at all, fails before its text is compared.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        dispatchWindowMouse(view, c.action, c.x, c.y, c.button, c.wheelX, c.wheelY);
        ++n;
        EXPECT_EQ(std::to_string(n), eval("return #heard"));
        EXPECT_EQ(c.heard, eval("return heard[#heard]"));
    }
    // A clone hears with copies of the functions, also after the original is gone; a disabled
    // listener hears nothing.
    eval(R"(
        copy = mouse:clone()
        copy:retain()
        node:getEventDispatcher():removeEventListener(mouse)
        mouse = nil
        collectgarbage()
    )");
    // A frame passes between collecting the original and using the clone, so the clone's handlers
    // cannot lean on the original's Lua functions.
    frame();
    // The clone is added with a fixed priority rather than to the node, and the script's own
    // retain is dropped once the dispatcher holds it.
    eval("node:getEventDispatcher():addEventListenerWithFixedPriority(copy, 1) copy:release()");
    // Window (480, 320) halves to design (240, 160), the centre of the design area.
    dispatchWindowMouse(view, WindowMouseAction::DOWN, 480, 320, 0);
    EXPECT_EQ("down 240,160 b0 s0,0", eval("return heard[#heard]"));
    eval("copy:setEnabled(false)");
    dispatchWindowMouse(view, WindowMouseAction::DOWN, 0, 0, 0);
    // The clone heard the one down before it was disabled, so the count is the four cases plus
    // one.
    EXPECT_EQ(std::to_string(n + 1), eval("return #heard"));

    // Scripts make and dispatch mouse events themselves.
    eval(R"(
        copy:setEnabled(true)
        local event = cc.EventMouse:new(1)
        event:setCursorPosition(10, 20)
        event:setCursorPosition(15, 22)
        event:setMouseButton(2)
        event:setScrollData(0.5, -1)
        moved = {event:getMouseEventType(), event:getDelta().x, event:getDelta().y, event:getStartLocation().x}
        cc.Director:getInstance():getEventDispatcher():dispatchEvent(event)
    )");
    // The script's event, made with type 1, goes to the down handler and keeps the last cursor
    // position set; its scroll data is reported as given, with no flip of y.
    EXPECT_EQ("down 15,22 b2 s0.5,-1", eval("return heard[#heard]"));
    // The delta is the second position minus the first, (15 - 10, 22 - 20) = (5, 2), and the start
    // location keeps the first x, 10.
    EXPECT_EQ("1 5 2 10", eval("return table.concat(moved, ' ')"));
}

TEST_F(LuaInputEventsTest, FocusMovesBetweenWidgetsAndTellsFocusListeners)
{
    eval(R"(
        changes = {}
        local listener = cc.EventListenerFocus:create()
        listener:registerScriptHandler(function(lost, got)
            changes[#changes + 1] = (lost and lost:getName() or 'none') .. '>' .. (got and got:getName() or 'none')
        end)
        assert(listener:checkAvailable())
        cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
        a = ccui.Widget:create() a:setName('a') scene:addChild(a)
        b = ccui.Widget:create() b:setName('b') scene:addChild(b)
        a:requestFocus()
        a:requestFocus()  -- already there: nothing moves
        b:requestFocus()
        state = tostring(a:isFocused()) .. ',' .. tostring(b:isFocused()) .. ',' ..
                a:getCurrentFocusedWidget():getName()
    )");
    // The second request for a adds no change, so only two changes are heard: from no widget to a,
    // then from a to b.
    EXPECT_EQ("none>a,a>b", eval("return table.concat(changes, ',')"));
    EXPECT_EQ("false,true,b", eval("return state"));
    // A script may dispatch a focus event itself; a destroyed widget no longer holds the focus.
    eval("cc.Director:getInstance():getEventDispatcher():dispatchEvent(cc.EventFocus:new(b, a))");
    // A dispatched focus event reaches the listener with its first argument as the widget that
    // lost focus and its second as the one that got it.
    EXPECT_EQ("b>a", eval("return changes[#changes]"));
    eval("b:removeFromParent() b = nil");
    frame();
    // After b is removed and a frame has run, the widget helper reports no focused widget.
    EXPECT_EQ("true", eval("return a:getCurrentFocusedWidget() == nil"));
}

TEST_F(LuaInputEventsTest, AccelerationListenersRegisterAndHearNothingOnLinux)
{
    eval(R"(
        readings = 0
        local listener = cc.EventListenerAcceleration:create(function(event, x, y, z, t) readings = readings + 1 end)
        available = listener:checkAvailable()
        copy = listener:clone()
        local layer = cc.Layer:create()
        scene:addChild(layer)
        layer:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, layer)
        layer:getEventDispatcher():addEventListenerWithSceneGraphPriority(copy, layer)
        cc.Device:setAccelerometerEnabled(true)
    )");
    // Ten frames run with the accelerometer enabled; the expected count of zero shows no reading
    // is delivered on this platform even though both listeners are registered.
    frames(10);
    // The clone is checked by its script type, so it must come back as an acceleration listener
    // and not as the base class.
    EXPECT_EQ("true|0|cc.EventListenerAcceleration", eval("return tostring(available) .. '|' .. readings .. '|' .. tolua.type(copy)"));
}

TEST_F(LuaInputEventsTest, ScriptsMakeTouchesKeysAndCustomEventsAndDispatchThem)
{
    eval(R"(
        heard = {}
        local dispatcher = cc.Director:getInstance():getEventDispatcher()
        -- A key event made by the script reaches a keyboard listener.
        local keys = cc.EventListenerKeyboard:create()
        keys:registerScriptHandler(function(code, event) heard[#heard + 1] = 'key ' .. code end,
                                   cc.Handler.EVENT_KEYBOARD_PRESSED)
        dispatcher:addEventListenerWithFixedPriority(keys, 1)
        local key = cc.EventKeyboard:new(cc.KeyCode.KEY_SPACE, true)
        dispatcher:dispatchEvent(key)
        heard[#heard + 1] = 'pressed ' .. tostring(key:isPressed()) .. ' ' .. key:getKeyCode()
        -- Touches and touch events.
        local touch = cc.Touch:new()
        touch:setTouchInfo(7, 10, 20)
        touch:setTouchInfo(7, 15, 30)
        local event = cc.EventTouch:new()
        event:setEventCode(cc.EventCode.ENDED)
        heard[#heard + 1] = string.format('touch %d %g,%g %g,%g code %d', touch:getID(), touch:getLocationInView().x,
            touch:getLocationInView().y, touch:getStartLocationInView().x, touch:getStartLocationInView().y,
            event:getEventCode())
        -- A custom listener added through the dispatcher, and its clone.
        local custom = dispatcher:addCustomEventListener('game_event', function(e) heard[#heard + 1] = 'custom ' .. e:getEventName() end)
        local copy = custom:clone()
        dispatcher:addEventListenerWithFixedPriority(copy, 2)
        dispatcher:dispatchEvent(cc.EventCustom:new('game_event'))
        -- Through the base class too: a listener's own clone.
        local again = cc.EventListener.clone(keys)
        heard[#heard + 1] = tolua.type(again)
    )");
    // The key code appears twice, once from the handler and once from the event; the touch's start
    // stays at its first setTouchInfo point, (10, 20); the custom event is heard twice, by the
    // listener and by its clone.
    EXPECT_EQ("key " + std::to_string(int(EventKeyboard::KeyCode::KEY_SPACE)) + ",pressed true " +
                  std::to_string(int(EventKeyboard::KeyCode::KEY_SPACE)) +
                  ",touch 7 15,30 10,20 code 2,custom game_event,custom game_event,cc.EventListenerKeyboard",
              eval("return table.concat(heard, ',')"));

    // A dispatcher of its own starts disabled, as in 3.2, and delivers once enabled.
    eval(R"(
        own = cc.EventDispatcher:new()
        own:retain()
        count = 0
        own:addCustomEventListener('x', function() count = count + 1 end)
        own:dispatchEvent(cc.EventCustom:new('x'))
        enabledBefore = own:isEnabled()
        own:setEnabled(true)
        own:dispatchEvent(cc.EventCustom:new('x'))
        own:release()
    )");
    // The dispatch made while the new dispatcher was disabled is dropped, so only the second one
    // counts.
    EXPECT_EQ("false|1", eval("return tostring(enabledBefore) .. '|' .. count"));
}

TEST_F(LuaInputEventsTest, ScriptTimersFireByIntervalRepeatAndDelay)
{
    eval(R"(
        fired = {}
        timer = cc.TimerScriptHandler:create(function(elapsed) fired[#fired + 1] = string.format('%.2f', elapsed) end, 0.5)
        timer:retain()
        interval = timer:getInterval()
        -- Every 0.25 s, two repeats (three calls in all), after a 0.5 s delay.
        timer:setupTimerWithInterval(0.25, 2, 0.5)
        timer:update(0)  -- starts the clock
        for i = 1, 12 do timer:update(0.125) end
    )");
    // The interval read back is the one given at creation, before setupTimerWithInterval replaces
    // it.
    EXPECT_EQ("0.5", eval("return interval"));
    // The delay's call, then the two repeats; then the timer is done.
    EXPECT_EQ("0.50,0.25,0.25", eval("return table.concat(fired, ',')"));
    eval("timer:setInterval(1) timer:update(2) timer:trigger() timer:release()");
    // Once the repeats are spent, neither update nor trigger calls the function again, while
    // setInterval still changes the interval to 1.
    EXPECT_EQ("3|1", eval("return #fired .. '|' .. timer:getInterval()"));
    // A timer without a repeat count runs until cancelled; trigger calls at once.
    eval(R"(
        calls = 0
        local forever = cc.TimerScriptHandler:create(function() calls = calls + 1 end, 0.1)
        forever:setupTimerWithInterval(0.1, 4294967294, 0)  -- the engine's repeat-forever count
        forever:update(0)
        for i = 1, 10 do forever:update(0.1) end
        forever:trigger()
        forever:cancel()
        forever:update(1)
        forever:trigger()
    )");
    // Ten steps of exactly one interval give ten calls and trigger adds one; after cancel, neither
    // update nor trigger calls it again.
    EXPECT_EQ("11", eval("return calls"));
}

TEST_F(LuaInputEventsTest, ComponentsBelongToOneNodeByName)
{
    eval(R"(
        node = cc.Node:create()
        scene:addChild(node)
        local health = cc.Component:create()
        health:setName('health')
        added = node:addComponent(health)
        local twin = cc.Component:create()
        twin:setName('health')
        twinAdded = node:addComponent(twin)
        found = node:getComponent('health')
        owner = found:getOwner() == node
        enabled = found:isEnabled()
        found:setEnabled(false)
        found:update(1 / 60)
        disabled = not node:getComponent('health'):isEnabled()
        local other = cc.Component:create()
        other:setName('other')
        node:addComponent(other)
        removedByName = node:removeComponent('health')
        removedObject = node:removeComponent(other)
        missing = node:getComponent('health') == nil and node:getComponent('other') == nil
        ownerAfter = other:getOwner()
    )");
    // Two frames run with the removed components gone, so the scene must draw on without them.
    frames(2);
    // The second component named health is refused, a new component starts enabled, both ways of
    // removing succeed, and a removed component no longer has an owner.
    EXPECT_EQ("true,false,true,true,true,true,true,true,nil",
              eval("return table.concat({tostring(added), tostring(twinAdded), tostring(owner), tostring(enabled), "
                   "tostring(disabled), tostring(removedByName), tostring(removedObject), tostring(missing), "
                   "tostring(ownerAfter)}, ',')"));
}
