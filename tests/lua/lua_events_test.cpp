/*
 * Checks that engine events reach Lua handlers: menu item taps, one-by-one and all-at-once touch
 * listeners, keyboard and custom listeners, the bound on nested dispatch, and the release of
 * handler functions. The fixture gives a 960 × 640 null view whose design size matches it, so view
 * and design points differ only in the direction of y. Each test builds its nodes and listeners in
 * Lua through eval, drives them with synthetic touches or events dispatched from C++, and reads
 * the results back as strings from Lua globals.
 */
#include "lua_scene_fixture.h"

#include "platform/CCGLView.h"

using namespace cocos2d;

namespace {

// A 960 x 640 null display (view and design coordinates agree, with y pointing down in the view),
// and a running scene the scripts add to.
class LuaEventsTest : public LuaSceneTest {
protected:
    void SetUp() override
    {
        LuaSceneTest::SetUp();
        // The frame size equals the design size set below, so EXACT_FIT scales by 1 and tap() only
        // needs to flip y.
        auto* view = GLView::createNull("events", Size(960, 640));
        Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(960, 640, ResolutionPolicy::EXACT_FIT);
        // The global scene is the node that later scripts add to.
        eval("scene = cc.Scene:create() cc.Director:getInstance():runWithScene(scene)");
        frames(2); // the frame after runWithScene has no elapsed time; the next enters the scene
    }

    // A touch at design point (x, y): began, a move to (x + dx, y), ended.
    void tap(float x, float y, float dx = 0)
    {
        GLView* view = Director::getInstance()->getOpenGLView();
        intptr_t id = 1;
        // The view counts y downward, so design y = 150 becomes view y = 490.
        float vx = x, vy = 640 - y;
        view->handleTouchesBegin(1, &id, &vx, &vy);
        // The move shifts only x, and the touch ends at the moved point. For example, tap(150,
        // 150, 5) begins at x = 150 and ends at x = 155.
        vx += dx;
        view->handleTouchesMove(1, &id, &vx, &vy);
        view->handleTouchesEnd(1, &id, &vx, &vy);
    }
};

} // namespace

TEST_F(LuaEventsTest, MenuItemsCallTheirTapHandlersWithTagAndItem)
{
    // The three item kinds share one handler, which records "tag:type". The image item's files do
    // not exist, so it gets a 60 × 30 content size to give it an area to be tapped. Vertical
    // alignment lays the items out around the menu's origin, placing them on either side of (480,
    // 320).
    eval(R"(
        taps = {}
        local function tapped(tag, item) taps[#taps + 1] = tag .. ":" .. tolua.type(item) end
        local label = cc.MenuItemLabel:create(cc.Label:createWithSystemFont("Start", "WenQuanYi Micro Hei", 30))
        label:setTag(1)
        label:registerScriptTapHandler(tapped)
        local normal = cc.Sprite:create()
        normal:setTextureRect(cc.rect(0, 0, 80, 40))
        local selected = cc.Sprite:create()
        selected:setTextureRect(cc.rect(0, 0, 80, 40))
        local sprite = cc.MenuItemSprite:create(normal, selected)
        sprite:setTag(2)
        sprite:registerScriptTapHandler(tapped)
        image = cc.MenuItemImage:create("no/normal.png", "no/selected.png")
        image:setTag(3)
        image:setContentSize(cc.size(60, 30))
        image:registerScriptTapHandler(tapped)
        menu = cc.Menu:create(label, sprite, image)
        menu:setPosition(480, 320)
        menu:alignItemsVerticallyWithPadding(20)
        scene:addChild(menu)
        items = menu:getChildren()
    )");
    // The menu returns its items in the order they were passed to create.
    EXPECT_EQ("3", eval("return #items"));
    // The items are stacked top to bottom in creation order and centred on the menu, so each
    // item's x is 0.
    EXPECT_EQ("true", eval("return items[1]:getPositionY() > items[2]:getPositionY() and "
                           "items[2]:getPositionY() > items[3]:getPositionY() and items[1]:getPositionX() == 0"));
    // Tap each item where it lies on the screen.
    for (int i = 1; i <= 3; ++i) {
        // An item's screen y is the menu's y of 320 plus the item's offset. x = 480 is the menu's
        // centre, where every item lies.
        float y = std::stof(eval("return 320 + items[" + std::to_string(i) + "]:getPositionY()"));
        tap(480, y);
    }
    // Each tap reached exactly its own item, and the handler received that item's tag and its Lua
    // type.
    EXPECT_EQ("1:cc.MenuItemLabel,2:cc.MenuItemSprite,3:cc.MenuItemImage", eval("return table.concat(taps, ',')"));
    // Disabled items, disabled menus and a removed handler hear nothing; activate() calls the handler.
    eval("items[1]:setEnabled(false) items[2]:unregisterScriptTapHandler() image:activate()");
    float y1 = std::stof(eval("return 320 + items[1]:getPositionY()"));
    tap(480, y1);
    // Tapping the disabled first item added nothing, so the only new entry is the one from
    // activate().
    EXPECT_EQ("true", eval("return #taps == 4 and taps[4] == '3:cc.MenuItemImage' and not items[1]:isEnabled()"));
    eval("menu:setEnabled(false)");
    // With the whole menu disabled, a tap on the still-enabled image is ignored.
    tap(480, std::stof(eval("return 320 + items[3]:getPositionY()")));
    EXPECT_EQ("4", eval("return #taps"));
    // The image's hit rect takes its width of 60 from the content size set in the script.
    EXPECT_EQ("true", eval("return menu:isEnabled() == false and items[3]:rect().width == 60"));
    // A menu can also be created from a table of items, and the alignment calls on its single item
    // leave it with one child.
    EXPECT_EQ("true", eval("local m = cc.Menu:create({cc.MenuItem:create()}) m:alignItemsHorizontally() "
                           "m:alignItemsVertically() m:alignItemsHorizontallyWithPadding(3) return #m:getChildren() == 1"));
}

TEST_F(LuaEventsTest, TouchListenersHearTouchesThroughTheirScriptHandlers)
{
    // The box is 100 × 100 at (100, 100). Its began handler claims a touch only when the touch
    // falls inside the box, and because the listener swallows, a claimed touch goes no further.
    // The all-at-once listener has fixed priority 1, which in cocos2d-x runs after scene-graph
    // listeners, so it hears only touches that were not swallowed.
    eval(R"(
        log = {}
        box = cc.Node:create()
        box:setContentSize(cc.size(100, 100))
        box:setPosition(100, 100)
        scene:addChild(box)
        local listener = cc.EventListenerTouchOneByOne:create()
        listener:setSwallowTouches(true)
        listener:registerScriptHandler(function(touch, event)
            local p = box:convertToNodeSpace(touch:getLocation())
            local inside = p.x >= 0 and p.x <= 100 and p.y >= 0 and p.y <= 100
            log[#log + 1] = "began:" .. tostring(inside) .. ":" .. tolua.type(event)
            return inside
        end, cc.Handler.EVENT_TOUCH_BEGAN)
        listener:registerScriptHandler(function(touch) log[#log + 1] = "moved:" .. touch:getDelta().x end,
            cc.Handler.EVENT_TOUCH_MOVED)
        listener:registerScriptHandler(function(touch, event)
            log[#log + 1] = "ended:" .. math.floor(touch:getLocation().x) .. ":" .. tostring(event:getCurrentTarget() == box)
        end, cc.Handler.EVENT_TOUCH_ENDED)
        box:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, box)
        all = {}
        local many = cc.EventListenerTouchAllAtOnce:create()
        many:registerScriptHandler(function(touches, event)
            all[#all + 1] = "began" .. #touches
            assert(#event:getTouches() == #touches and event:getEventCode() == cc.EventCode.BEGAN)
        end,
            cc.Handler.EVENT_TOUCHES_BEGAN)
        many:registerScriptHandler(function(touches) all[#all + 1] = "ended" .. #touches end,
            cc.Handler.EVENT_TOUCHES_ENDED)
        cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(many, 1)
        copy = listener:clone()
    )");
    // This tap begins inside the box and moves 5 to the right. The log gains began:true, moved:5,
    // and ended:155:true, where the event's current target is the box.
    tap(150, 150, 5);
    // A touch at (500, 500) misses the box. Its began handler returns false, so this touch adds no
    // moved or ended entries.
    tap(500, 500);
    EXPECT_EQ("began:true:cc.EventTouch,moved:5,ended:155:true,began:false:cc.EventTouch",
              eval("return table.concat(log, ',')"));
    // The swallowed first touch never reaches the all-at-once listener; the unclaimed second does.
    EXPECT_EQ("began1,ended1", eval("return table.concat(all, ',')"));
    // The clone still swallows touches and reports itself available, so the settings and handlers
    // carried over to it.
    EXPECT_EQ("true", eval("return copy:isSwallowTouches() and copy:checkAvailable()"));
    EXPECT_EQ("true", eval("return tolua.type(copy) == 'cc.EventListenerTouchOneByOne'"));
    // A kind of handler the listener does not have is refused with a log line.
    EXPECT_NE("", rejectionOf("cc.EventListenerTouchOneByOne:create():registerScriptHandler(function() end, "
                              "cc.Handler.EVENT_KEYBOARD_PRESSED)"));
    // Removing the node's listeners silences them.
    eval("box:getEventDispatcher():removeEventListenersForTarget(box) log = {}");
    // The same in-box tap that was logged before is now heard by no one.
    tap(150, 150);
    EXPECT_EQ("", eval("return table.concat(log, ',')"));
}

TEST_F(LuaEventsTest, KeyboardAndCustomListeners)
{
    // The keyboard listener hangs on the scene, and the custom listener has a fixed priority. Of
    // the three dispatches, the two named "game_event" are heard (one with an event made by the
    // script, one by name) and "other_event" is not.
    eval(R"(
        keys = {}
        local keyboard = cc.EventListenerKeyboard:create()
        keyboard:registerScriptHandler(function(code, event) keys[#keys + 1] = "down" .. code end,
            cc.Handler.EVENT_KEYBOARD_PRESSED)
        keyboard:registerScriptHandler(function(code) keys[#keys + 1] = "up" .. code end,
            cc.Handler.EVENT_KEYBOARD_RELEASED)
        dispatcher = cc.Director:getInstance():getEventDispatcher()
        dispatcher:addEventListenerWithSceneGraphPriority(keyboard, scene)
        heard = {}
        custom = cc.EventListenerCustom:create("game_event", function(event)
            heard[#heard + 1] = event:getEventName()
        end)
        dispatcher:addEventListenerWithFixedPriority(custom, 1)
        dispatcher:dispatchEvent(cc.EventCustom:new("game_event"))
        dispatcher:dispatchCustomEvent("game_event")
        dispatcher:dispatchCustomEvent("other_event")
    )");
    // The back key is pressed and then released from C++. Each Lua handler receives the key code
    // as a plain integer.
    EventKeyboard back(EventKeyboard::KeyCode::KEY_BACK, true);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&back);
    EventKeyboard released(EventKeyboard::KeyCode::KEY_BACK, false);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
    EXPECT_EQ("down" + std::to_string(int(EventKeyboard::KeyCode::KEY_BACK)) + ",up" +
                  std::to_string(int(EventKeyboard::KeyCode::KEY_BACK)),
              eval("return table.concat(keys, ',')"));
    // Scripts can compare against the constant cc.KeyCode.KEY_BACK, because it holds the same
    // number as the C++ enum value.
    EXPECT_EQ("true", eval("return cc.KeyCode.KEY_BACK == " + std::to_string(int(EventKeyboard::KeyCode::KEY_BACK))));
    EXPECT_EQ("game_event,game_event", eval("return table.concat(heard, ',')"));
    // After the listeners for "game_event" are removed, the same dispatch adds nothing, so heard
    // stays at 2.
    eval("dispatcher:removeCustomEventListeners('game_event') dispatcher:dispatchCustomEvent('game_event')");
    EXPECT_EQ("2", eval("return #heard"));
    // Disabling the dispatcher reads back as disabled, and it is enabled again before the test
    // ends so later dispatching is unaffected.
    EXPECT_EQ("true", eval("dispatcher:setEnabled(false) local off = not dispatcher:isEnabled() "
                           "dispatcher:setEnabled(true) return off"));
}

// A listener that dispatches its own event would nest without end: the dispatch past the bound
// raises a Lua error naming the event, the listener that made it logs it, and every dispatch
// under way finishes. Afterwards the event dispatches as before.
TEST_F(LuaEventsTest, AListenerDispatchingItsOwnEventStopsAtTheBound)
{
    // The listener would re-dispatch "echo" up to a million levels deep. The dispatch at the bound
    // raises instead of calling it again, so the recursion stops at depth 100.
    eval(R"(
        local dispatcher = cc.Director:getInstance():getEventDispatcher()
        depth, deepest, finished = 0, 0, 0
        echo = cc.EventListenerCustom:create("echo", function(event)
            depth = depth + 1
            deepest = math.max(deepest, depth)
            if depth < 1000000 then dispatcher:dispatchCustomEvent("echo") end
            depth = depth - 1
            finished = finished + 1
        end)
        dispatcher:addEventListenerWithFixedPriority(echo, 1)
        dispatcher:dispatchCustomEvent("echo")
    )");
    // The 100th call was the deepest that ran.
    EXPECT_EQ("100", eval("return deepest"));
    // The deepest listener raised; the ones under it returned.
    EXPECT_EQ("99", eval("return finished"));
    // The logged error names the event whose dispatch was refused.
    EXPECT_TRUE(logContains("\"echo\" not dispatched")) << "the error names the event";
    // The same through dispatchEvent and an event made by the script.
    eval(R"(
        local dispatcher = cc.Director:getInstance():getEventDispatcher()
        dispatcher:removeEventListener(echo)
        depth, deepest, finished = 0, 0, 0
        again = cc.EventListenerCustom:create("again", function(event)
            depth = depth + 1
            deepest = math.max(deepest, depth)
            dispatcher:dispatchEvent(cc.EventCustom:new("again"))
            depth = depth - 1
            finished = finished + 1
        end)
        dispatcher:addEventListenerWithFixedPriority(again, 1)
        dispatcher:dispatchEvent(cc.EventCustom:new("again"))
        dispatcher:removeEventListener(again)
    )");
    // Dispatching an event object made by the script is stopped at the same depth of 100.
    EXPECT_EQ("100", eval("return deepest"));
    EXPECT_TRUE(logContains("\"again\" not dispatched"));
    // A fresh listener hears exactly one dispatch. So after the nested dispatches have unwound,
    // dispatching works normally again.
    EXPECT_EQ("1", eval(R"(
        local heard = 0
        local dispatcher = cc.Director:getInstance():getEventDispatcher()
        local once = cc.EventListenerCustom:create("once", function() heard = heard + 1 end)
        dispatcher:addEventListenerWithFixedPriority(once, 1)
        dispatcher:dispatchCustomEvent("once")
        return heard)"));
}

TEST_F(LuaEventsTest, ListenerFunctionsAreReleasedWithTheirListener)
{
    // A table with weak keys records whether `keep` is still alive. Neither listener is ever added
    // to a dispatcher, so nothing but the listeners themselves holds their handler functions.
    eval(R"(
        collected = setmetatable({}, {__mode = "k"})
        local listener = cc.EventListenerCustom:create("x", function() end)
        local keep = {}
        collected[keep] = true
        local l2 = cc.EventListenerTouchOneByOne:create()
        l2:registerScriptHandler(function() return keep end, cc.Handler.EVENT_TOUCH_BEGAN)
        keep = nil
    )");
    frame(); // the pool drops both listeners, and with them their functions
    // Two full collections run, so anything freed when the listeners were dropped can be swept.
    eval("collectgarbage() collectgarbage()");
    // An empty weak table means the keep table was collected, so nothing is still holding it.
    EXPECT_EQ("nil", eval("return next(collected)"));
}
