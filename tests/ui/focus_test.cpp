// Keyboard focus among widgets: requested, moved through vertical, horizontal and absolute
// layouts, looping, skipping widgets that take no focus, by the d-pad keys, and heard by focus
// listeners.
#include "../lua/lua_scene_fixture.h"
#include "base/CCEventFocus.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerFocus.h"
#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

using Dir = Widget::FocusDirection;

// Fixture for the focus tests: an HBox holding two VBox columns of buttons, each reachable by name
// through w, and a focus listener that appends "lost>got" to the journal j, with "-" for a missing
// side.
class FocusTest : public UiTest {
protected:
    // The base SetUp runs first since it provides the scene; the step() at the end runs a frame so
    // the boxes have placed their buttons before a test searches by direction.
    void SetUp() override
    {
        UiTest::SetUp();
        // Two columns side by side: a, b, c on the left, d, e on the right.
        row = HBox::create(Size(400, 200));
        left = VBox::create(Size(100, 200));
        right = VBox::create(Size(100, 200));
        row->addChild(left);
        row->addChild(right);
        for (const char* n : {"a", "b", "c"}) w[n] = button(left, Vec2::ZERO, n);
        for (const char* n : {"d", "e"}) w[n] = button(right, Vec2::ZERO, n);
        scene->addChild(row);
        auto* listener = EventListenerFocus::create();
        listener->onFocusChanged = [this](Widget* lost, Widget* got) {
            j.add((lost ? lost->getName() : "-") + ">" + (got ? got->getName() : "-"));
        };
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        step();
    }
    // D-pad navigation is switched by a static call on Widget, so it is turned off before the base
    // teardown to keep one test's setting out of the next.
    void TearDown() override
    {
        Widget::enableDpadNavigation(false);
        UiTest::TearDown();
    }
    // The name of the widget the focus goes to from the focused one.
    std::string move(Dir d)
    {
        // The focus is asked of a whatever widget holds it, and the tests show this is one focus
        // shared by all widgets; something must already be focused, or focused is null on the next
        // line.
        Widget* focused = w["a"]->getCurrentFocusedWidget();
        // The call both answers and moves the focus, as the two checks below confirm; with no
        // widget in direction d, the tables show it answers the focused widget itself.
        Widget* next = focused->findNextFocusedWidget(d, focused);
        EXPECT_EQ(next, next->getCurrentFocusedWidget()) << "the focus moved with the answer";
        EXPECT_TRUE(next->isFocused());
        return next->getName();
    }

    HBox* row = nullptr;
    VBox* left = nullptr;
    VBox* right = nullptr;
    std::map<std::string, Widget*> w;
};

TEST_F(FocusTest, DirectionsRunThroughLinearLayoutsAndPassOutward)
{
    EXPECT_EQ(w["a"]->getCurrentFocusedWidget(), nullptr);
    w["a"]->requestFocus();
    EXPECT_TRUE(w["a"]->isFocused());
    EXPECT_EQ(j.joined(), "->a");
    const struct {
        Dir d;
        const char* to;
    } steps[] = {
        {Dir::DOWN, "b"}, {Dir::DOWN, "c"}, {Dir::DOWN, "c"},   // the end of the column, no loop
        {Dir::RIGHT, "d"},                                      // into the next column, its first
        {Dir::DOWN, "e"}, {Dir::UP, "d"},  {Dir::UP, "d"},
        {Dir::LEFT, "a"},  {Dir::LEFT, "a"},                    // nothing left of the first column
    };
    for (const auto& s : steps) EXPECT_EQ(move(s.d), s.to) << int(s.d);
    EXPECT_FALSE(w["d"]->isFocused());
    // Steps that keep the focus in place add nothing, so the nine steps leave six entries after
    // "->a".
    EXPECT_EQ(j.joined(), "->a,a>b,b>c,c>d,d>e,e>d,d>a");

    // Looping columns wrap; a widget that takes no focus is skipped.
    left->setLoopFocus(true);
    EXPECT_TRUE(left->isLoopFocus());
    // The focus is on a here; with b disabled, DOWN goes from a to c, DOWN again wraps to a, and
    // UP from a wraps back to c.
    w["b"]->setFocusEnabled(false);
    EXPECT_EQ(move(Dir::DOWN), "c");
    EXPECT_EQ(move(Dir::DOWN), "a");
    EXPECT_EQ(move(Dir::UP), "c");

    // A widget may choose where its focus goes.
    w["c"]->onNextFocusedWidget = [this](Dir d) { return d == Dir::RIGHT ? w["e"] : nullptr; };
    EXPECT_EQ(move(Dir::RIGHT), "e");
}

TEST_F(FocusTest, DpadKeysMoveTheFocusOnlyWhileNavigationIsOn)
{
    w["d"]->requestFocus();
    auto press = [this](EventKeyboard::KeyCode code) {
        EventKeyboard event(code, true);
        director()->getEventDispatcher()->dispatchEvent(&event);
    };
    press(EventKeyboard::KeyCode::KEY_DPAD_DOWN);
    EXPECT_TRUE(w["d"]->isFocused()) << "navigation is off";
    Widget::enableDpadNavigation(true);
    press(EventKeyboard::KeyCode::KEY_DPAD_DOWN);
    EXPECT_TRUE(w["e"]->isFocused());
    press(EventKeyboard::KeyCode::KEY_DPAD_LEFT);
    EXPECT_TRUE(w["a"]->isFocused());
    // A focus requested elsewhere is where the keys go on from.
    w["c"]->requestFocus();
    press(EventKeyboard::KeyCode::KEY_DPAD_UP);
    EXPECT_TRUE(w["b"]->isFocused());
    press(EventKeyboard::KeyCode::KEY_UP_ARROW);
    EXPECT_TRUE(w["b"]->isFocused()) << "only the d-pad keys navigate";
    Widget::enableDpadNavigation(false);
    press(EventKeyboard::KeyCode::KEY_DPAD_UP);
    EXPECT_TRUE(w["b"]->isFocused());

    // The focused widget going away leaves no focus behind.
    Widget::enableDpadNavigation(true);
    // Removing the focused widget leaves no focus once two frames have run; the key press
    // afterwards has nothing to move from and only has to go through.
    w["b"]->removeFromParent();
    step(2);
    EXPECT_EQ(w["a"]->getCurrentFocusedWidget(), nullptr);
    press(EventKeyboard::KeyCode::KEY_DPAD_UP);
}

TEST_F(FocusTest, AbsoluteLayoutsMoveToTheNearestChildInTheDirection)
{
    Layout* pad = Layout::create();
    pad->setContentSize(Size(300, 300));
    pad->setPosition(Vec2(500, 100));
    scene->addChild(pad);
    Button* sw = button(pad, Vec2(50, 50), "sw");
    button(pad, Vec2(250, 60), "se");
    button(pad, Vec2(60, 250), "nw");
    button(pad, Vec2(160, 160), "mid");
    step();
    sw->requestFocus();
    Widget* focused = sw;
    // The stops agree with the shortest distance among buttons lying in the direction: from sw
    // (50,50) going RIGHT, mid (160,160) is about 156 away and se (250,60) about 200, so mid wins;
    // RIGHT from se finds nothing and stays.
    const struct {
        Dir d;
        const char* to;
    } steps[] = {{Dir::RIGHT, "mid"}, {Dir::RIGHT, "se"}, {Dir::RIGHT, "se"}, {Dir::UP, "mid"}, {Dir::LEFT, "nw"},
                 {Dir::DOWN, "mid"}, {Dir::DOWN, "se"}};
    for (const auto& s : steps) {
        focused = focused->findNextFocusedWidget(s.d, focused);
        EXPECT_EQ(focused->getName(), s.to) << int(s.d);
    }
    // A layout that keeps the focus to itself is one stop.
    pad->setPassFocusToChild(false);
    EXPECT_FALSE(pad->isPassFocusToChild());
}

TEST_F(FocusTest, TheEndsOfAListKeepTheFocus)
{
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 400));
    list->setPosition(Vec2(500, 100));
    for (int i = 0; i < 4; ++i) {
        Button* item = Button::create("red.png");
        item->setName("item" + std::to_string(i));
        list->pushBackCustomItem(item);
    }
    scene->addChild(list);
    step();
    list->getItem(0)->requestFocus();
    Widget* focused = list->getItem(0);
    const struct {
        Dir d;
        const char* to;
    } steps[] = {{Dir::UP, "item0"}, {Dir::DOWN, "item1"}, {Dir::DOWN, "item2"}, {Dir::DOWN, "item3"},
                 {Dir::DOWN, "item3"}, {Dir::UP, "item2"}};
    // UP from item0 and DOWN from item3 answer the same item, so the ends hold the focus.
    for (const auto& s : steps) {
        focused = focused->findNextFocusedWidget(s.d, focused);
        EXPECT_EQ(focused->getName(), s.to) << int(s.d);
    }
}

class FocusLuaTest : public LuaWidgetTest {};

TEST_F(FocusLuaTest, ScriptsRequestAndMoveTheFocus)
{
    // The script gives the direction as a plain number and turns d-pad navigation back off before
    // it returns; the last word is true only if b holds the focus, the box loops and a still takes
    // focus.
    EXPECT_EQ("b true false true", eval(R"(
        local box = ccui.VBox:create(cc.size(100, 200))
        local a = ccui.Button:create()
        a:setName("a")
        local b = ccui.Button:create()
        b:setName("b")
        box:addChild(a)
        box:addChild(b)
        scene:addChild(box)
        a:requestFocus()
        local next = a:findNextFocusedWidget(3, a)
        box:setLoopFocus(true)
        ccui.Widget:enableDpadNavigation(true)
        ccui.Widget:enableDpadNavigation(false)
        return next:getName() .. " " .. tostring(b:isFocused()) .. " " .. tostring(a:isFocused())
            .. " " .. tostring(a:getCurrentFocusedWidget() == b and box:isLoopFocus() and a:isFocusEnabled())
    )"));
}

} // namespace
