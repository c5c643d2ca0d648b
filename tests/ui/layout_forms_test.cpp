// Layouts in their other forms: children placed relative to the layout and to named siblings with
// margins, the vertical, horizontal and relative boxes, percent sizes and positions following a
// parent's resize, and the script names of all of it.
#include "../lua/lua_scene_fixture.h"
#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

using Align = RelativeLayoutParameter::RelativeAlign;

// A widget of w x h anchored at its bottom left, placed by a relative parameter.
Layout* block(float w, float h, Align align, const std::string& name, const std::string& relativeTo,
              const Margin& margin = Margin())
{
    // The parameter carries four things: the alignment, the widget's own name for siblings to
    // refer to, the sibling it is placed against, and the margin. The tests pass an empty name for
    // a widget nobody refers to. They pass an empty relativeTo for one aligned to the box itself.
    Layout* l = Layout::create();
    l->setContentSize(Size(w, h));
    auto* p = RelativeLayoutParameter::create();
    p->setAlign(align);
    p->setRelativeName(name);
    p->setRelativeToWidgetName(relativeTo);
    p->setMargin(margin);
    l->setLayoutParameter(p);
    return l;
}

TEST_F(UiTest, RelativeLayoutPlacesEachAlignmentWithItsMargins)
{
    // The sibling is 100 x 40 in the middle of a 400 x 300 box: x 150..250, y 130..170. The child is
    // 20 x 10 with margins left 1, top 2, right 3, bottom 4.
    const struct {
        // x and y are the expected bottom-left of the child. For PARENT_TOP_RIGHT, x = 400 - 20 -
        // 3 = 377 and y = 300 - 10 - 2 = 288. For LOCATION_LEFT_OF_TOPALIGN, x = 150 - 20 - 3 =
        // 127 and y = 170 - 10 - 2 = 158. The centred cases ignore the margins, as in (400 - 20) /
        // 2 = 190 and (300 - 10) / 2 = 145. NONE is expected at the same spot as PARENT_TOP_LEFT.
        Align align;
        float x, y;
    } cases[] = {
        {Align::NONE, 1, 288},
        {Align::PARENT_TOP_LEFT, 1, 288},
        {Align::PARENT_TOP_CENTER_HORIZONTAL, 190, 288},
        {Align::PARENT_TOP_RIGHT, 377, 288},
        {Align::PARENT_LEFT_CENTER_VERTICAL, 1, 145},
        {Align::CENTER_IN_PARENT, 190, 145},
        {Align::PARENT_RIGHT_CENTER_VERTICAL, 377, 145},
        {Align::PARENT_LEFT_BOTTOM, 1, 4},
        {Align::PARENT_BOTTOM_CENTER_HORIZONTAL, 190, 4},
        {Align::PARENT_RIGHT_BOTTOM, 377, 4},
        {Align::LOCATION_ABOVE_LEFTALIGN, 151, 174},
        {Align::LOCATION_ABOVE_CENTER, 190, 174},
        {Align::LOCATION_ABOVE_RIGHTALIGN, 227, 174},
        {Align::LOCATION_LEFT_OF_TOPALIGN, 127, 158},
        {Align::LOCATION_LEFT_OF_CENTER, 127, 145},
        {Align::LOCATION_LEFT_OF_BOTTOMALIGN, 127, 134},
        {Align::LOCATION_RIGHT_OF_TOPALIGN, 251, 158},
        {Align::LOCATION_RIGHT_OF_CENTER, 251, 145},
        {Align::LOCATION_RIGHT_OF_BOTTOMALIGN, 251, 134},
        {Align::LOCATION_BELOW_LEFTALIGN, 151, 118},
        {Align::LOCATION_BELOW_CENTER, 190, 118},
        {Align::LOCATION_BELOW_RIGHTALIGN, 227, 118},
    };
    // Each case builds a fresh box and removes it at the end. This keeps earlier boxes out of the
    // scene while later cases are checked.
    for (const auto& c : cases) {
        RelativeBox* box = RelativeBox::create(Size(400, 300));
        // The child comes first: it waits for the sibling it names.
        Layout* child = block(20, 10, c.align, "", "anchor", Margin(1, 2, 3, 4));
        box->addChild(child);
        box->addChild(block(100, 40, Align::CENTER_IN_PARENT, "anchor", ""));
        scene->addChild(box);
        // Positions are read only after a step of the scene, once the box has placed its children.
        step();
        // The alignment is printed as a number so that a failing case can be told apart.
        EXPECT_EQ(child->getPosition(), Vec2(c.x, c.y)) << "alignment " << int(c.align);
        box->removeFromParent();
    }
}

TEST_F(UiTest, RelativeChainsSettleInAnyOrderAndAMissingSiblingLeavesTheCorner)
{
    RelativeBox* box = RelativeBox::create(Size(400, 300));
    // The children are added dependents first, third before second before first. Each one names a
    // sibling that is only placed after it.
    Layout* third = block(50, 20, Align::LOCATION_RIGHT_OF_CENTER, "third", "second", Margin(8, 0, 0, 0));
    Layout* second = block(50, 20, Align::LOCATION_BELOW_LEFTALIGN, "second", "first", Margin(0, 5, 0, 0));
    Layout* first = block(50, 20, Align::PARENT_TOP_CENTER_HORIZONTAL, "first", "", Margin(0, 10, 0, 0));
    // This child names a sibling that no child carries. It is expected at the bottom-left corner,
    // raised only by its bottom margin of 7.
    Layout* lost = block(50, 20, Align::LOCATION_ABOVE_CENTER, "", "nobody", Margin(0, 0, 0, 7));
    for (Layout* l : {third, second, first, lost}) box->addChild(l);
    scene->addChild(box);
    step();
    // first sits at ((400 - 50) / 2, 300 - 20 - 10) = (175, 270). second sits below it, left
    // aligned: 270 - 20 - 5 = 245. third sits to second's right: 175 + 50 + 8 = 233.
    EXPECT_EQ(first->getPosition(), Vec2(175, 270));
    EXPECT_EQ(second->getPosition(), Vec2(175, 245));
    EXPECT_EQ(third->getPosition(), Vec2(233, 245));
    EXPECT_EQ(lost->getPosition(), Vec2(0, 7));

    // A resized box places them again; a clone keeps the parameters.
    box->setContentSize(Size(200, 100));
    step();
    // In the 200 x 100 box, first lands at ((200 - 50) / 2, 100 - 20 - 10) = (75, 70).
    EXPECT_EQ(first->getPosition(), Vec2(75, 70));
    auto* copy = static_cast<Layout*>(box->clone());
    scene->addChild(copy);
    step();
    // Child 0 of the clone is the copy of third, since third was added first. Its x is 75 + 50 + 8
    // = 133, beside second at (75, 45).
    auto* copied = static_cast<Widget*>(copy->getChildren().at(0));
    auto* p = dynamic_cast<RelativeLayoutParameter*>(copied->getLayoutParameter());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getRelativeName(), "third");
    EXPECT_EQ(p->getRelativeToWidgetName(), "second");
    EXPECT_EQ(copied->getPosition(), Vec2(133, 45));
}

TEST_F(UiTest, BoxesStackTheirChildrenAndPercentSizesFollowTheParent)
{
    VBox* column = VBox::create(Size(200, 300));
    HBox* row = HBox::create();
    row->setContentSize(Size(300, 60));
    EXPECT_EQ(column->getLayoutType(), Layout::Type::VERTICAL);
    EXPECT_EQ(row->getLayoutType(), Layout::Type::HORIZONTAL);
    EXPECT_EQ(RelativeBox::create()->getLayoutType(), Layout::Type::RELATIVE);
    Button* a = button(column, Vec2::ZERO);
    Button* b = button(column, Vec2::ZERO);
    Button* c = button(row, Vec2::ZERO);
    Button* d = button(row, Vec2::ZERO);
    scene->addChild(column);
    scene->addChild(row);
    step();
    // The expected values fit 100 x 40 buttons positioned by their centres. The column stacks down
    // from its top, at 300 - 20 = 280 and then 240. The row runs right from its left edge, at 50
    // and then 150, with both children at the row's top: 60 - 20 = 40.
    EXPECT_EQ(a->getPosition(), Vec2(50, 280));
    EXPECT_EQ(b->getPosition(), Vec2(50, 240));
    EXPECT_EQ(c->getPosition(), Vec2(50, 40));
    EXPECT_EQ(d->getPosition(), Vec2(150, 40));

    // Percent size and position of a child follow the parent's resize.
    Layout* parent = Layout::create();
    parent->setContentSize(Size(400, 200));
    scene->addChild(parent);
    Layout* child = Layout::create();
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.25f));
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.1f, 0.5f));
    parent->addChild(child);
    step();
    // The size is 0.5 x 400 by 0.25 x 200. The position is 0.1 x 400 and 0.5 x 200.
    EXPECT_EQ(child->getContentSize(), Size(200, 50));
    EXPECT_EQ(child->getPosition(), Vec2(40, 100));
    // No step comes between the resize and the checks, so the parent's setContentSize must update
    // the percent child at once.
    parent->setContentSize(Size(800, 400));
    EXPECT_EQ(child->getContentSize(), Size(400, 100));
    EXPECT_EQ(child->getPosition(), Vec2(80, 200));
}

class LayoutFormsLuaTest : public LuaWidgetTest {};

TEST_F(LayoutFormsLuaTest, ScriptsAlignWidgetsRelativeToEachOther)
{
    // The script lays the box out with forceDoLayout instead of a step. It expects the same
    // positions as the C++ chain test. The final boolean folds several checks together: the cloned
    // parameter's sibling name and alignment, and the script names of the boxes, the layout type
    // and the linear parameter.
    EXPECT_EQ("175 270 175 245 true", eval(R"(
        local box = ccui.RelativeBox:create(cc.size(400, 300))
        local function block(align, name, relativeTo, margin)
            local w = ccui.Layout:create()
            w:setContentSize(cc.size(50, 20))
            local p = ccui.RelativeLayoutParameter:create()
            p:setAlign(align)
            p:setRelativeName(name)
            p:setRelativeToWidgetName(relativeTo)
            p:setMargin(margin)
            w:setLayoutParameter(p)
            box:addChild(w)
            return w, p
        end
        local second, p2 = block(ccui.RelativeAlign.locationBelowLeftAlign, "second", "first",
                                 {left = 0, top = 5, right = 0, bottom = 0})
        local first = block(ccui.RelativeAlign.alignParentTopCenterHorizontal, "first", "",
                            {left = 0, top = 10, right = 0, bottom = 0})
        scene:addChild(box)
        box:forceDoLayout()
        local clone = p2:clone()
        return first:getPositionX() .. " " .. first:getPositionY() .. " " .. second:getPositionX() .. " "
            .. second:getPositionY() .. " " .. tostring(clone:getRelativeToWidgetName() == "first"
            and clone:getAlign() == 19 and tolua.type(clone) == "ccui.RelativeLayoutParameter"
            and tolua.type(ccui.HBox:create()) == "ccui.HBox" and ccui.VBox:create(cc.size(5, 6)):getContentSize().height == 6
            and ccui.LayoutType.RELATIVE == 3 and tolua.type(ccui.LinearLayoutParameter:new()) == "ccui.LinearLayoutParameter")
    )"));
}

// Every widget class made with new must carry its own script type. Where a class exposes
// createInstance, that must match too, except for the boxes. A bare RichElement pushed beside a
// text element must not stop the text from giving the rich text its width.
TEST_F(LayoutFormsLuaTest, ScriptsMakeEveryWidgetWithNewAndBareRichElementsShowNothing)
{
    // A wrong type raises an error inside the script instead of returning false. The error text
    // names the failing class.
    EXPECT_EQ("true", eval(R"(
        local ok = true
        -- The boxes have no instance factory of their own (a layout's makes a layout).
        local boxes = {HBox = true, VBox = true, RelativeBox = true}
        for _, name in ipairs({"Widget", "Layout", "Button", "CheckBox", "ImageView", "Text", "LoadingBar", "Slider",
                               "ScrollView", "RichText", "TextField", "TextAtlas", "TextBMFont", "ListView",
                               "PageView", "HBox", "VBox", "RelativeBox"}) do
            local made = ccui[name]:new()
            if tolua.type(made) ~= "ccui." .. name then error(name .. " new gives " .. tolua.type(made)) end
            if not boxes[name] and ccui[name].createInstance
                    and tolua.type(ccui[name]:createInstance()) ~= "ccui." .. name then
                error(name .. " createInstance gives " .. tolua.type(ccui[name]:createInstance()))
            end
        end
        local rich = ccui.RichText:create()
        local text = ccui.RichElementText:new()
        text:init(1, cc.c3b(255, 255, 255), 255, "hello", "Arial", 20)
        rich:pushBackElement(ccui.RichElement:new())
        rich:pushBackElement(text)
        scene:addChild(rich)
        rich:formatText()
        return ok and rich:getContentSize().width > 20 and text:getTag() == 1
            and tolua.type(ccui.RichElementImage:new()) == "ccui.RichElementImage"
    )"));
}

} // namespace
