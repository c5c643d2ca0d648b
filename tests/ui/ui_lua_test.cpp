// The ccui module as scripts use it: classes, enumerations, listeners that call script functions
// with the sender, and argument errors.
#include "../lua/lua_scene_fixture.h"
#include "../render/render_fixture.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "tolua_fix.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;

namespace {
// Gives the scripts the two images they load by name: red.png (100 x 40), which sets a button's
// size, and box.png (30 x 30) for check boxes and rich-text images.
class UiLuaTest : public LuaWidgetTest {
protected:
    void writeFiles() override
    {
        fixture::solidPng(dir, "red.png", 100, 40, {220, 40, 40, 255});
        fixture::solidPng(dir, "box.png", 30, 30, {240, 240, 240, 255});
    }
};
} // namespace

TEST_F(UiLuaTest, ClassesAndEnumerationsAreThere)
{
    // tolua.type names the class each constructor returns, so a wrong or missing binding shows up
    // as a changed name in the joined string.
    EXPECT_EQ("true", eval(R"(
        local types = {
            tolua.type(ccui.Widget:create()), tolua.type(ccui.Layout:create()), tolua.type(ccui.Button:create()),
            tolua.type(ccui.CheckBox:create()), tolua.type(ccui.ImageView:create()), tolua.type(ccui.Text:create()),
            tolua.type(ccui.ScrollView:create()), tolua.type(ccui.RichText:create()),
            tolua.type(ccui.RichElementText:create(1, cc.c3b(255, 0, 0), 255, "a", "Arial", 20)),
            tolua.type(ccui.RichElementImage:create(1, cc.c3b(255, 0, 0), 255, "red.png")),
            tolua.type(ccui.RichElementCustomNode:create(1, cc.c3b(255, 0, 0), 255, cc.Node:create())),
            tolua.type(ccui.LinearLayoutParameter:create()),
        }
        return table.concat(types, ",") == "ccui.Widget,ccui.Layout,ccui.Button,ccui.CheckBox,ccui.ImageView," ..
            "ccui.Text,ccui.ScrollView,ccui.RichText,ccui.RichElementText,ccui.RichElementImage," ..
            "ccui.RichElementCustomNode,ccui.LinearLayoutParameter"
    )"));
    // Each enumeration is checked through one or two known values, e.g. TouchEventType counts
    // began 0, moved 1, ended 2, canceled 3.
    EXPECT_EQ("true", eval(R"(
        return ccui.TouchEventType.ended == 2 and ccui.TouchEventType.canceled == 3
            and ccui.ScrollViewDir.vertical == 1 and ccui.ScrollViewDir.both == 3
            and ccui.ScrollviewEventType.scrolling == 4 and ccui.ScrollviewEventType.bounceRight == 8
            and ccui.CheckBoxEventType.unselected == 1 and ccui.TextureResType.plistType == 1
            and ccui.LayoutBackGroundColorType.solid == 1 and ccui.LayoutType.VERTICAL == 1
            and ccui.BrightStyle.highlight == 1 and ccui.SizeType.percent == 1
            and ccui.LinearGravity.centerHorizontal == 6
    )"));
    // Widgets are nodes: the cc.Node methods work on them.
    EXPECT_EQ("true", eval(R"(
        local b = ccui.Button:create("red.png")
        b:setPosition(10, 20)
        local s = b:getContentSize()
        return s.width == 100 and s.height == 40 and b:getPositionX() == 10 and b:isTouchEnabled()
            and b:getDescription() == "Button"
    )"));
}

TEST_F(UiLuaTest, ButtonListenersGetTheSenderAndTheEventType)
{
    eval(R"(
        seen = {}
        button = ccui.Button:create("red.png")
        button:setPosition(200, 200)
        button:setName("ok")
        scene:addChild(button)
        button:addTouchEventListener(function(sender, eventType)
            seen[#seen + 1] = tolua.type(sender) .. ":" .. sender:getName() .. ":" .. eventType
        end)
        button:addClickEventListener(function(sender) seen[#seen + 1] = "click:" .. tostring(sender == button) end)
    )");
    tap(200, 200);
    // A tap gives began (0) and ended (2) to the touch listener, then the click; "click:true"
    // shows the sender is the same userdata the script holds in `button`.
    EXPECT_EQ("ccui.Button:ok:0,ccui.Button:ok:2,click:true", eval("return table.concat(seen, ',')"));
    // A new listener replaces the old one.
    eval("seen = {} button:addClickEventListener(function() seen[#seen + 1] = 'again' end)");
    tap(200, 200);
    // The touch listener is untouched, so its two entries come back; only the click listener was
    // swapped.
    EXPECT_EQ("ccui.Button:ok:0,ccui.Button:ok:2,again", eval("return table.concat(seen, ',')"));
    // Removing the button in its own listener is safe.
    eval("button:addClickEventListener(function(sender) sender:removeFromParent() end)");
    tap(200, 200);
    // The extra frame lets the removal done inside the click listener take effect before the
    // scene's children are counted.
    frame();
    EXPECT_EQ("0", eval("return scene:getChildrenCount()"));
}

TEST_F(UiLuaTest, ScrollViewAndCheckBoxReportTheirEvents)
{
    eval(R"(
        events = {}
        sv = ccui.ScrollView:create()
        sv:setDirection(ccui.ScrollViewDir.vertical)
        sv:setContentSize(cc.size(300, 200))
        sv:setInnerContainerSize(cc.size(300, 600))
        sv:addEventListener(function(sender, e) events[e] = (events[e] or 0) + 1 end)
        scene:addChild(sv)
        local box = ccui.CheckBox:create("box.png", "box.png", "box.png", "box.png", "box.png")
        box:setPosition(150, 550)
        sv:addChild(box)
        box:addEventListener(function(sender, e) checked = e end)
    )");
    // Vertical scroll views start at the top: container y = view height - inner height = 200 - 600
    // = -400.
    EXPECT_EQ("-400", eval("return sv:getInnerContainer():getPositionY()"));
    // The box sits at y 550 inside the container, which is at -400, so it shows at 550 - 400 =
    // 150.
    tap(150, 150);  // the box is at (150, 150) on screen
    // The box starts unselected, and the tap selects it, which reports event 0 (selected;
    // unselected is 1).
    EXPECT_EQ("0", eval("return checked"));
    // The box was added through the scroll view, and the scroll view reports it as its one child.
    EXPECT_EQ("1", eval("return sv:getChildrenCount()"));
    eval("sv:scrollToBottom(0.2, false)");
    // 20 frames of 1/60 s take about 0.33 s, longer than the 0.2 s scroll, so the container
    // reaches y 0, where its bottom meets the view's bottom.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ("true", eval("return sv:getInnerContainer():getPositionY() == 0 "
                           "and events[ccui.ScrollviewEventType.scrolling] > 0"));
}

TEST_F(UiLuaTest, LayoutsTextsRichTextAndHelper)
{
    // In the 200 x 100 vertical layout the text's top margin of 5 puts its top at 100 - 5 = 95,
    // and right gravity puts its right edge at 200; the root has no parameter of its own and no
    // widget has tag 77, so both lookups give nil.
    EXPECT_EQ("true", eval(R"(
        local root = ccui.Layout:create()
        root:setContentSize(cc.size(200, 100))
        root:setBackGroundColorType(ccui.LayoutBackGroundColorType.solid)
        root:setBackGroundColor(cc.c3b(10, 20, 30))
        root:setLayoutType(ccui.LayoutType.VERTICAL)
        local text = ccui.Text:create("hello", "Arial", 20)
        text:setName("label")
        local p = ccui.LinearLayoutParameter:create()
        p:setGravity(ccui.LinearGravity.right)
        p:setMargin({left = 0, top = 5, right = 0, bottom = 0})
        text:setLayoutParameter(p)
        root:addChild(text)
        root:forceDoLayout()
        local found = ccui.Helper:seekWidgetByName(root, "label")
        local rich = ccui.RichText:create()
        rich:pushBackElement(ccui.RichElementText:create(1, cc.c3b(255, 255, 255), 255, "abc", "Arial", 20))
        rich:pushBackElement(ccui.RichElementImage:create(2, cc.c3b(255, 255, 255), 255, "box.png"))
        rich:formatText()
        local c = root:getBackGroundColor()
        return found == text and text:getString() == "hello" and text:getFontSize() == 20
            and c.r == 10 and c.b == 30 and root:getLayoutParameter() == nil
            and text:getLayoutParameter():getMargin().top == 5
            and math.abs(text:getTopBoundary() - 95) < 0.01
            and math.abs(text:getRightBoundary() - 200) < 0.01
            and rich:getContentSize().width > 30 and ccui.Helper:seekWidgetByTag(root, 77) == nil
    )"));
}

TEST_F(UiLuaTest, WrongArgumentsAreLoggedNamingTheMethodWrongSelvesRaise)
{
    // Each call is paired with a piece of text that must appear in the line logged for it; these
    // calls are logged and do not raise.
    const struct {
        const char* call;
        const char* logged;
    } logged[] = {
        {"ccui.Button:create(1, 2, 3, 4, 5, 6)", "ccui.Button:create has wrong number of arguments: 6"},
        {"ccui.Button:create('red.png'):addTouchEventListener(5)", "addTouchEventListener"},
        {"ccui.ScrollView:create():setInnerContainerSize('big')", "setInnerContainerSize': argument #1 is string"},
        {"ccui.Button:create():setTitleText(7, 8)", "ccui.Button:setTitleText has wrong number of arguments: 2"},
    };
    for (const auto& c : logged) {
        // rejectionOf gives the logged line for the call; the failure message shows the whole
        // line.
        const std::string line = rejectionOf(c.call);
        EXPECT_NE(std::string::npos, line.find(c.logged)) << c.call << " -> " << line;
    }
    // Here self is wrong: a plain node passed as a widget, or the nil parameter of a fresh Layout
    // (see the test above). pcall's first result must be false, that is, these raise.
    for (const char* call : {
             "ccui.Widget.setEnabled(cc.Node:create(), true)",
             "ccui.Layout:create():getLayoutParameter():getMargin()",
         }) {
        EXPECT_EQ("false", eval(std::string("return (pcall(function() ") + call + " end))")) << call;
    }
}

// ---- the widget and rich-text additions: lenient arguments, never a script error

TEST_F(UiLuaTest, SoundSwitchFromScripts)
{
    // Each case runs on a new button, so a switch set in one case never carries into the next.
    struct Case {
        const char* name;
        const char* code;
        const char* expected;
    } cases[] = {
        {"on by default", "return tostring(b:isSoundEnabled())", "true"},
        {"switched off", "b:setSoundEnabled(false) return tostring(b:isSoundEnabled())", "false"},
        {"a string leaves it alone", "b:setSoundEnabled('no') return tostring(b:isSoundEnabled())", "true"},
        {"a number leaves it alone", "b:setSoundEnabled(0) return tostring(b:isSoundEnabled())", "true"},
        {"no argument does nothing", "b:setSoundEnabled() return tostring(b:isSoundEnabled())", "true"},
        {"two arguments do nothing", "b:setSoundEnabled(false, 1) return tostring(b:isSoundEnabled())", "true"},
        {"an extra argument gives no result", "return select('#', b:isSoundEnabled(1))", "0"},
        {"an extra argument reads as nil", "local v = b:isSoundEnabled(1) return tostring(v)", "nil"},
        {"on nil", "ccui.Widget.setSoundEnabled(nil, false) return select('#', ccui.Widget.isSoundEnabled(nil))",
         "0"},
        {"on a node that is no widget", "return select('#', ccui.Widget.isSoundEnabled(cc.Node:create()))", "0"},
    };
    for (const auto& c : cases) {
        // "0" from select('#', ...) means the getter returned nothing at all, not even nil.
        EXPECT_EQ(c.expected, eval(std::string("local b = ccui.Button:create('red.png') ") + c.code)) << c.name;
    }
    // A check box inherits the switch.
    EXPECT_EQ("false", eval("local c = ccui.CheckBox:create() c:setSoundEnabled(false) "
                            "return tostring(c:isSoundEnabled())"));
}

TEST_F(UiLuaTest, OutlineSetterFallsBackToATransparentOutlineOfThree)
{
    // The expected colour and size are read back from the C++ element after each call; a missing
    // or wrong colour gives transparent black, and a missing or wrong size gives 3.
    struct Case {
        const char* name;
        const char* args;
        Color4B color;
        int size;
    } cases[] = {
        {"no arguments", "", Color4B(0, 0, 0, 0), 3},
        {"red, 2 pixels", "{r = 255, g = 0, b = 0, a = 255}, 2", Color4B(255, 0, 0, 255), 2},
        {"only r given: transparent red", "{r = 255}, 2", Color4B(255, 0, 0, 0), 2},
        {"a colour that is no table", "'red', 4", Color4B(0, 0, 0, 0), 4},
        {"a size that is no number", "{r = 1, g = 2, b = 3, a = 4}, 'big'", Color4B(1, 2, 3, 4), 3},
        {"one argument only", "{r = 255, g = 255, b = 255, a = 255}", Color4B(0, 0, 0, 0), 3},
    };
    for (const auto& c : cases) {
        // A fresh element is stored in the global `element` each time so the C++ side can fetch
        // it.
        eval(std::string("element = ccui.RichElementText:create(1, cc.c3b(255, 255, 255), 255, 'a', 'x.ttf', 20) "
                         "element:setOutLine(") + c.args + ")");
        lua_getglobal(L(), "element");
        // The userdata is turned back into the C++ object through Ref*, and the stack is popped so
        // each case starts from the same stack depth.
        auto* element = static_cast<ui::RichElementText*>(static_cast<Ref*>(tolua_tousertype(L(), -1, nullptr)));
        lua_pop(L(), 1);
        ASSERT_NE(nullptr, element) << c.name;
        // Outlining is switched on in every case, even with no arguments at all.
        EXPECT_TRUE(element->isOutlineEnabled()) << c.name;
        EXPECT_EQ(c.color, element->getOutlineColor()) << c.name;
        EXPECT_EQ(c.size, element->getOutlineSize()) << c.name;
    }
    // A nil self and a self that is not a text element must not raise; nothing else is expected of
    // them.
    eval("ccui.RichElementText.setOutLine(nil) ccui.RichElementText.setOutLine(cc.Node:create(), {r = 1}, 2)");
}

// The button lies at z -1 under the rich text at the same point, so its click count shows whether
// the rich text kept the touch.
TEST_F(UiLuaTest, TapEventsFromScripts)
{
    // A button under the rich text shows whether a touch was claimed by the text.
    eval(R"(
        taps = 0
        clicks = 0
        local b = ccui.Button:create("red.png")
        b:setPosition(cc.p(480, 320))
        b:addClickEventListener(function() clicks = clicks + 1 end)
        scene:addChild(b, -1)
        rich = ccui.RichText:create()
        rich:setTouchEnabled(true)
        rich:setPosition(cc.p(480, 320))
        scene:addChild(rich)
    )");
    struct Case {
        const char* name;
        const char* install;
        // Expected "taps,clicks" after one tap: the function case counts 1 + the number of
        // arguments it got, so "1" means it was called with none.
        const char* expected;  // taps, clicks
    } cases[] = {
        {"a function runs on a tap", "e:addTapEvent(function(...) taps = taps + 1 + select('#', ...) end)", "1,0"},
        {"a number still claims the tap but runs nothing", "e:addTapEvent(42)", "0,0"},
        {"no argument installs nothing", "e:addTapEvent()", "0,1"},
        {"two arguments install nothing", "e:addTapEvent(function() taps = taps + 1 end, 1)", "0,1"},
    };
    for (const auto& c : cases) {
        // Removing element 0 drops the previous case's node, so only the new 60 x 30 black layer
        // sits under the tap.
        eval(std::string(R"(
            taps, clicks = 0, 0
            rich:removeElement(0)
            e = ccui.RichElementCustomNode:create(1, cc.c3b(255, 255, 255), 255, cc.LayerColor:create(cc.c4b(0, 0, 0, 255), 60, 30))
            rich:pushBackElement(e)
        )") + c.install);
        // A frame runs before the tap so the newly pushed element is laid out where the tap lands.
        frame();
        tap(480, 320);
        EXPECT_EQ(c.expected, eval("return taps .. ',' .. clicks")) << c.name;
    }
    // A nil self must not raise.
    eval("ccui.RichElement.addTapEvent(nil, function() end)");
}

TEST_F(UiLuaTest, AlphaTestFromScripts)
{
    // The shared alpha-test program is looked up once; each case passes if the button's first
    // protected child uses that program after the call.
    GLProgram* alphaTest =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    ASSERT_NE(nullptr, alphaTest);
    struct Case {
        const char* name;
        const char* call;
        // A number is applied even above 1 (1.7); a string, no argument or two arguments leave the
        // program unchanged.
        bool applied;
    } cases[] = {
        {"a number", "b:setProtectedNodeAlphaTest(0.5)", true},
        {"above one", "b:setProtectedNodeAlphaTest(1.7)", true},
        {"a string", "b:setProtectedNodeAlphaTest('half')", false},
        {"no argument", "b:setProtectedNodeAlphaTest()", false},
        {"two arguments", "b:setProtectedNodeAlphaTest(0.5, 1)", false},
    };
    for (const auto& c : cases) {
        eval(std::string("b = ccui.Button:create('red.png') ") + c.call);
        lua_getglobal(L(), "b");
        auto* b = static_cast<ui::Button*>(static_cast<Ref*>(tolua_tousertype(L(), -1, nullptr)));
        lua_pop(L(), 1);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.applied, b->getProtectedChildren().at(0)->getGLProgram() == alphaTest) << c.name;
    }
    // Neither a nil self nor a plain node may raise.
    eval("cc.ProtectedNode.setProtectedNodeAlphaTest(nil, 0.5) "
         "cc.ProtectedNode.setProtectedNodeAlphaTest(cc.Node:create(), 0.5)");
}
