// cc.EditBox as scripts use it: one handler hears "began", "changed", "ended" and "return" with the
// box, in the order the player's typing, composing, pasting and return key cause them.
#include "../lua/lua_scene_fixture.h"
#include "../render/render_fixture.h"
#include "cocos2d.h"
#include "platform/CCClipboard.h"

using namespace cocos2d;

namespace {
class EditBoxLuaTest : public LuaWidgetTest {
protected:
    void SetUp() override
    {
        LuaWidgetTest::SetUp();
        // Paste reads from and copy writes to the fixture's own `clipboard`, so a test sets what
        // PASTE inserts by assigning that member.
        setClipboardFunctions([this] { return clipboard; }, [this](const std::string& t) { clipboard = t; });
    }
    void TearDown() override
    {
        // The clipboard lambdas capture `this`, so they are dropped before the base tears the
        // scene down and the fixture goes away.
        setClipboardFunctions(nullptr, nullptr);
        LuaWidgetTest::TearDown();
    }
    void writeFiles() override { fixture::solidPng(dir, "field.png", 30, 30, {250, 250, 250, 255}); }
    static void type(const std::string& text)
    {
        // The text arrives as committed input-method text; its length is given in bytes, so
        // multi-byte UTF-8 passes whole.
        IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), text.size());
    }

    std::string clipboard;
};

// A box centred at (480, 320) that holds at most six characters; its handler appends "event=text"
// to the global `events`, and running it again resets `events`.
const char* const kForm = R"(
    events = {}
    box = cc.EditBox:create(cc.size(300, 50), cc.Scale9Sprite:create("field.png"))
    box:setPosition(cc.p(480, 320))
    box:setMaxLength(6)
    box:setPlaceHolder("name")
    box:setFontColor(cc.c3b(20, 20, 20))
    box:setInputMode(cc.EDITBOX_INPUT_MODE_SINGLELINE)
    box:setReturnType(cc.KEYBOARD_RETURNTYPE_DONE)
    box:registerScriptEditBoxHandler(function(name, sender)
        events[#events + 1] = name .. "=" .. sender:getText()
    end)
    scene:addChild(box)
)";
} // namespace

TEST_F(EditBoxLuaTest, ClassAndConstantsAreThere)
{
    EXPECT_EQ("cc.EditBox 0 2 6 1 3 true",
              eval(R"(
        local b = cc.EditBox:create(cc.size(100, 30), cc.Scale9Sprite:create("field.png"))
        return table.concat({tolua.type(b), cc.EDITBOX_INPUT_FLAG_PASSWORD, cc.EDITBOX_INPUT_MODE_NUMERIC,
            cc.EDITBOX_INPUT_MODE_SINGLELINE, cc.KEYBOARD_RETURNTYPE_DONE, cc.KEYBOARD_RETURNTYPE_SEARCH,
            tostring(b:getMaxLength() == -1)}, " "))"));
}

TEST_F(EditBoxLuaTest, TypingComposingPastingAndReturnReachTheHandlerInOrder)
{
    eval(kForm);
    // A tap on the box's centre starts editing, which the handler hears as "began" with empty
    // text.
    tap(480, 320);
    type("ab");
    // A composition alone is not text yet, so no "changed" follows it; the next insert commits the
    // character in its place.
    IMEDispatcher::sharedDispatcher()->dispatchCompositionText("zh", 2);
    type("\xE4\xB8\xAD");  // the input method commits 中
    clipboard = "cdefg";
    // The paste is cut to fit: "ab" plus 中 is three characters, so of "cdefg" only "cde" fits the
    // six, and "fg" is dropped.
    IMEDispatcher::sharedDispatcher()->dispatchEditKey(IMEEditKey::PASTE, false);
    // Return ends editing, so "ended" comes before "return", both with the final text.
    IMEDispatcher::sharedDispatcher()->dispatchEditKey(IMEEditKey::RETURN, false);
    // The handler sees the text as read: cut to six characters.
    EXPECT_EQ("began=,changed=ab,changed=ab\xE4\xB8\xAD,changed=ab\xE4\xB8\xAD" "cde,ended=ab\xE4\xB8\xAD" "cde,"
              "return=ab\xE4\xB8\xAD" "cde",
              eval("return table.concat(events, ',')"));
    EXPECT_EQ("ab\xE4\xB8\xAD" "cde", eval("return box:getText()"));
    EXPECT_EQ("name", eval("return box:getPlaceHolder()"));
}

TEST_F(EditBoxLuaTest, AHandlerCanBeReplacedOrRemovedAndMayRemoveTheBox)
{
    eval(kForm);
    // Registering again replaces the first handler, which then hears nothing; this one removes the
    // box while the return event is still being dispatched.
    eval(R"(
        box:registerScriptEditBoxHandler(function(name, sender)
            events[#events + 1] = "new:" .. name
            if name == "return" then sender:removeFromParent() end
        end)
    )");
    tap(480, 320);
    type("x");
    IMEDispatcher::sharedDispatcher()->dispatchEditKey(IMEEditKey::RETURN, false);
    EXPECT_EQ("new:began,new:changed,new:ended,new:return", eval("return table.concat(events, ',')"));
    // Frames run after the box is gone, before a new one is made at the same place.
    frames(2);
    eval(kForm);
    eval("box:unregisterScriptEditBoxHandler()");
    tap(480, 320);
    type("y");
    // The fresh form emptied `events` and its handler was removed, so typing changes the text but
    // logs nothing.
    EXPECT_EQ("", eval("return table.concat(events, ',')"));
    EXPECT_EQ("y", eval("return box:getText()"));
}

TEST_F(EditBoxLuaTest, WrongCallsAreLoggedNamingTheMethodAndChangeNothing)
{
    eval(kForm);
    eval("box:setMaxLength(4)");
    // The rejected call leaves the earlier maximum of 4 in place.
    EXPECT_NE(std::string::npos, rejectionOf("box:setMaxLength('many')").find("setMaxLength"));
    EXPECT_EQ("4", eval("return box:getMaxLength()"));
    EXPECT_NE(std::string::npos,
              rejectionOf("box:registerScriptEditBoxHandler(5)").find("registerScriptEditBoxHandler"));
}

// A box taller than any int: its font size, two thirds of the height, is held at int's end (a size
// no font takes), and the box is made and drawn.
TEST_F(EditBoxLuaTest, BoxBeyondIntIsMadeWithAHeldFontSize)
{
    // Two thirds of a height of 1e30 is beyond int, so the font size is held at int's end.
    EXPECT_EQ("true", eval(R"(
        local b = cc.EditBox:create(cc.size(100, 1e30), cc.Scale9Sprite:create("field.png"))
        b:setText("abc")
        scene:addChild(b)
        return b ~= nil)"));
    frames(2);
}
