// Touches through the real event dispatcher: taps, drags, swallowing, propagation to the parent
// widget, disabled and hidden widgets, clipping parents, removal in a callback.
#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
// A layout that records what its children pass up to it.
class InterceptLayout : public Layout {
public:
    // Built like the library's create functions: new, init, autorelease. The journal must be set
    // before any touch reaches interceptTouchEvent.
    static InterceptLayout* create(Journal* j)
    {
        auto* l = new InterceptLayout();
        l->init();
        l->autorelease();
        l->journal = j;
        return l;
    }
    // Writes an entry such as "parent.began<b" and then hands the event to Layout's own handling.
    // The kinds table is indexed by the enum's value, so it follows the order began, moved, ended,
    // canceled.
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override
    {
        static const char* kinds[] = {"began", "moved", "ended", "canceled"};
        journal->add("parent." + std::string(kinds[int(event)]) + "<" + sender->getName());
        Layout::interceptTouchEvent(event, sender, touch);
    }
    Journal* journal = nullptr;
};
} // namespace

TEST_F(UiTest, TapsDragsAndReleasesOnAButton)
{
    // The button covers (150..250, 180..220).
    struct Case {
        const char* name;
        std::vector<std::pair<char, Vec2>> touches;  // d(own), m(ove), u(p)
        const char* expected;
    } cases[] = {
        {"tap inside clicks", {{'d', {200, 200}}, {'u', {200, 200}}}, "b.began,b.ended,b.click"},
        {"tap outside is not claimed", {{'d', {260, 200}}, {'u', {260, 200}}}, ""},
        {"on the edge counts as inside", {{'d', {150, 180}}, {'u', {150, 180}}}, "b.began,b.ended,b.click"},
        {"dragged off and released outside cancels",
         {{'d', {200, 200}}, {'m', {300, 300}}, {'u', {300, 300}}},
         "b.began,b.moved,b.canceled"},
        {"dragged off and back clicks",
         {{'d', {200, 200}}, {'m', {300, 300}}, {'m', {210, 205}}, {'u', {210, 205}}},
         "b.began,b.moved,b.moved,b.ended,b.click"},
    };
    // One button serves every case, so the journal is cleared per case. After each case the button
    // must no longer be highlighted, whether the touch ended in a click or a cancel.
    Button* b = button(scene, Vec2(200, 200), "b");
    record(b, "b");
    for (const auto& c : cases) {
        j.entries.clear();
        for (const auto& t : c.touches) {
            if (t.first == 'd') touchDown(t.second);
            else if (t.first == 'm') touchMove(t.second);
            else touchUp(t.second);
        }
        EXPECT_EQ(c.expected, j.joined()) << c.name;
        EXPECT_FALSE(b->isHighlighted()) << c.name;
    }
}

TEST_F(UiTest, PressedButtonShowsItsPressedImageAndTheDisabledOneWhenNotBright)
{
    // While the button is pressed, the virtual renderer is the pressed image, shown alone.
    // setBright(false) shows the disabled image in the same way, and bright again brings back the
    // normal one.
    Button* b = button(scene, Vec2(200, 200));
    step();
    auto* normal = b->getVirtualRenderer();
    touchDown(Vec2(200, 200));
    EXPECT_TRUE(b->isHighlighted());
    auto* pressed = b->getVirtualRenderer();
    EXPECT_NE(normal, pressed);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    touchUp(Vec2(200, 200));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    b->setBright(false);
    auto* disabled = b->getVirtualRenderer();
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    b->setBright(true);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(disabled->isVisible());
}

// Each case builds a fresh parent covering the screen with a button at (200,200), switches one
// thing off and expects the tap to produce no events. The parent is removed before the next case.
TEST_F(UiTest, DisabledInvisibleOrDisabledAncestorsAreNotTouched)
{
    struct Case {
        const char* name;
        std::function<void(Layout*, Button*)> prepare;
    } cases[] = {
        {"disabled", [](Layout*, Button* b) { b->setEnabled(false); }},
        {"hidden", [](Layout*, Button* b) { b->setVisible(false); }},
        {"hidden parent", [](Layout* p, Button*) { p->setVisible(false); }},
        {"disabled parent widget", [](Layout* p, Button*) { p->setEnabled(false); }},
        {"touch switched off", [](Layout*, Button* b) { b->setTouchEnabled(false); }},
    };
    for (const auto& c : cases) {
        auto* parent = Layout::create();
        parent->setContentSize(Size(960, 640));
        scene->addChild(parent);
        Button* b = button(parent, Vec2(200, 200), "b");
        record(b, "b");
        c.prepare(parent, b);
        j.entries.clear();
        tap(Vec2(200, 200));
        EXPECT_EQ("", j.joined()) << c.name;
        parent->removeFromParent();
    }
}

// Both buttons cover x 210. "above" was added later, so it gets the touch first and swallows it.
// With swallowing off, both receive each phase in turn: the began events come first, then each
// button's end and click.
TEST_F(UiTest, TopmostButtonSwallowsUnlessToldNotTo)
{
    Button* below = button(scene, Vec2(200, 200), "below");
    Button* above = button(scene, Vec2(220, 200), "above");
    record(below, "below");
    record(above, "above");
    tap(Vec2(210, 200));
    EXPECT_EQ("above.began,above.ended,above.click", j.joined());
    EXPECT_TRUE(above->isSwallowTouches());

    j.entries.clear();
    above->setSwallowTouches(false);
    tap(Vec2(210, 200));
    EXPECT_EQ("above.began,below.began,above.ended,above.click,below.ended,below.click", j.joined());
}

// For each phase, the parent's entry comes before the child's own; the click has no parent entry.
// With propagation off, the parent sees nothing.
TEST_F(UiTest, ChildTouchesArePassedUpToTheParentWidgetUnlessPropagationIsOff)
{
    auto* parent = InterceptLayout::create(&j);
    parent->setContentSize(Size(500, 500));
    scene->addChild(parent);
    Button* b = button(parent, Vec2(200, 200), "b");
    record(b, "b");
    touchDown(Vec2(200, 200));
    touchMove(Vec2(202, 200));
    touchUp(Vec2(202, 200));
    EXPECT_EQ("parent.began<b,b.began,parent.moved<b,b.moved,parent.ended<b,b.ended,b.click", j.joined());

    j.entries.clear();
    b->setPropagateTouchEvents(false);
    tap(Vec2(200, 200));
    EXPECT_EQ("b.began,b.ended,b.click", j.joined());
}

// Local (100,100) in the clip at (100,100) is (200,200) on screen. "outside" at (350,200) lies
// past x 300, and "across" spans x 240..340. With clipping on, only points inside both the button
// and the clip count: the taps at (350,200) and (320,250) give nothing. With clipping off,
// "outside" is hit.
TEST_F(UiTest, ChildOutsideItsClippingParentIsNotHit)
{
    auto* clip = Layout::create();
    clip->setContentSize(Size(200, 200));
    clip->setPosition(Vec2(100, 100));  // covers (100..300, 100..300)
    scene->addChild(clip);
    Button* inside = button(clip, Vec2(100, 100), "inside");   // at (200, 200) on screen
    Button* outside = button(clip, Vec2(250, 100), "outside");  // at (350, 200): beyond the right edge
    Button* across = button(clip, Vec2(190, 150), "across");    // (240..340, 230..270): half out
    for (auto* b : {inside, outside, across}) record(b, b->getName());

    clip->setClippingEnabled(true);
    tap(Vec2(200, 200));
    tap(Vec2(350, 200));
    tap(Vec2(320, 250));  // the part of "across" outside the clip
    tap(Vec2(260, 250));  // the part inside
    EXPECT_EQ("inside.began,inside.ended,inside.click,across.began,across.ended,across.click", j.joined());

    j.entries.clear();
    clip->setClippingEnabled(false);
    tap(Vec2(350, 200));
    EXPECT_EQ("outside.began,outside.ended,outside.click", j.joined());
}

// outer covers 0..200 and inner covers 0..400, so the button at x 250 is inside inner only. With
// outer clipping off, the tap reaches it.
TEST_F(UiTest, NestedClippingParentsAllHaveToContainThePoint)
{
    auto* outer = Layout::create();
    outer->setContentSize(Size(200, 200));
    outer->setClippingEnabled(true);
    scene->addChild(outer);
    auto* inner = Layout::create();
    inner->setContentSize(Size(400, 400));
    inner->setClippingEnabled(true);
    outer->addChild(inner);
    Button* b = button(inner, Vec2(250, 100), "b");  // inside inner, outside outer
    record(b, "b");
    tap(Vec2(250, 100));
    EXPECT_EQ("", j.joined());
    outer->setClippingEnabled(false);
    tap(Vec2(250, 100));
    EXPECT_EQ("b.began,b.ended,b.click", j.joined());
}

// The ENDED event comes before the click, so the touch listener removes the button first. The
// click callback then removes it again and still runs once. The button stays alive through the
// callbacks until the step, after which the scene is empty and a second tap finds nothing.
TEST_F(UiTest, AWidgetRemovedInItsOwnClickCallbackIsSafe)
{
    Button* b = button(scene, Vec2(200, 200));
    int clicks = 0;
    b->addClickEventListener([&](Ref* sender) {
        ++clicks;
        static_cast<Node*>(sender)->removeFromParent();
    });
    b->addTouchEventListener([&](Ref* sender, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::ENDED) static_cast<Node*>(sender)->removeFromParent();
    });
    tap(Vec2(200, 200));
    step();  // the frame's pool frees the button
    EXPECT_EQ(1, clicks);
    EXPECT_EQ(0, scene->getChildrenCount());
    tap(Vec2(200, 200));
    EXPECT_EQ(1, clicks);
}

// The first listener replaces itself mid-call and is expected to finish, appending "first;". Only
// the next tap runs the new listener.
TEST_F(UiTest, AListenerReplacedInsideItsCallbackFinishesTheCall)
{
    Button* b = button(scene, Vec2(200, 200));
    std::string seen;
    b->addClickEventListener([&](Ref*) {
        std::string tag = "first";
        b->addClickEventListener([&](Ref*) { seen += "second;"; });
        seen += tag + ";";
    });
    tap(Vec2(200, 200));
    tap(Vec2(200, 200));
    EXPECT_EQ("first;second;", seen);
}

// The widget keeps the point of each phase as given: the begin, the last move and the release.
TEST_F(UiTest, TouchPositionsAreKeptForTheWidget)
{
    Button* b = button(scene, Vec2(200, 200));
    touchDown(Vec2(190, 195));
    touchMove(Vec2(195, 196));
    touchUp(Vec2(199, 197));
    EXPECT_EQ(Vec2(190, 195), b->getTouchBeganPosition());
    EXPECT_EQ(Vec2(195, 196), b->getTouchMovePosition());
    EXPECT_EQ(Vec2(199, 197), b->getTouchEndPosition());
}

TEST_F(UiTest, CheckBoxTogglesOnReleaseInsideAndReportsIt)
{
    // The 30 x 30 box toggles on each release inside and sends SELECTED or UNSELECTED. A release
    // outside changes nothing and sends no event, and setting the state by code sends none either,
    // so the count stays at two.
    auto* box = CheckBox::create("box.png", "box.png", "cross.png", "box.png", "cross.png");
    box->setPosition(Vec2(100, 100));  // covers (85..115, 85..115)
    scene->addChild(box);
    std::vector<CheckBox::EventType> events;
    box->addEventListener([&](Ref*, CheckBox::EventType e) { events.push_back(e); });
    EXPECT_FALSE(box->getSelectedState());
    tap(Vec2(100, 100));
    EXPECT_TRUE(box->getSelectedState());
    tap(Vec2(100, 100));
    EXPECT_FALSE(box->getSelectedState());
    touchDown(Vec2(100, 100));
    touchMove(Vec2(200, 200));
    touchUp(Vec2(200, 200));  // released outside: no change
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_EQ((std::vector<CheckBox::EventType>{CheckBox::EventType::SELECTED, CheckBox::EventType::UNSELECTED}),
              events);
    EXPECT_EQ(Size(30, 30), box->getContentSize());
    box->setSelectedState(true);  // by code: no event
    EXPECT_EQ(2u, events.size());
}
