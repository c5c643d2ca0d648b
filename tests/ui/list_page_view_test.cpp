// List views and page views as a screen uses them: items and pages added, inserted and removed,
// laid out with gravity and margins, touched and dragged through the touch dispatcher, their
// events, clones and script names.
#include <cmath>

#include "../lua/lua_scene_fixture.h"
#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

int g_clicks = 0;
void clickSound() { ++g_clicks; }

class ListViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        g_clicks = 0;
        Button::addSoundCallback(clickSound);
    }
    void TearDown() override
    {
        Button::addSoundCallback(nullptr);
        UiTest::TearDown();
    }

    // A 300 x 200 list at (100, 100) of eight 100 x 40 buttons 10 apart, centred across the list.
    ListView* list()
    {
        ListView* l = ListView::create();
        l->setContentSize(Size(300, 200));
        l->setPosition(Vec2(100, 100));
        l->setItemsMargin(10);
        l->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
        l->setItemModel(Button::create("red.png"));
        for (int i = 0; i < 8; ++i) l->pushBackDefaultItem();
        l->addEventListener([this](Ref*, ListView::EventType t) {
            j.add(t == ListView::EventType::ON_SELECTED_ITEM_START ? "start" : "end");
        });
        scene->addChild(l);
        step();
        return l;
    }
    // Where an item's centre is on the screen.
    Vec2 centre(Widget* w) { return w->convertToWorldSpace(Vec2(w->getContentSize().width / 2, w->getContentSize().height / 2)); }
};

TEST_F(ListViewTest, ItemsRunDownFromTheTopWithTheirMarginAndGravity)
{
    ListView* l = list();
    ASSERT_EQ(l->getItems().size(), 8);
    EXPECT_EQ(l->getInnerContainerSize(), Size(300, 8 * 40 + 7 * 10));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(centre(l->getItem(i)), Vec2(250, 280 - 50 * i)) << i;
        EXPECT_EQ(l->getIndex(l->getItem(i)), i);
        EXPECT_EQ(l->getItem(i)->getLocalZOrder(), i);
    }
    EXPECT_EQ(l->getItem(8), nullptr);
    EXPECT_EQ(l->getItem(-1), nullptr);
    EXPECT_EQ(l->getIndex(Button::create()), -1);

    const struct {
        ListView::Gravity gravity;
        float x;
    } gravities[] = {{ListView::Gravity::LEFT, 150}, {ListView::Gravity::RIGHT, 350},
                     {ListView::Gravity::CENTER_HORIZONTAL, 250}, {ListView::Gravity::BOTTOM, 250}};
    for (const auto& g : gravities) {
        l->setGravity(g.gravity);
        step();
        EXPECT_FLOAT_EQ(centre(l->getItem(3)).x, g.x) << int(g.gravity);
    }

    // Inserting and removing renumbers the items and closes the gaps. (A new item takes the
    // list's gravity only when it runs across the list: set it back first.)
    l->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    Button* first = Button::create("green.png");
    l->insertCustomItem(first, 0);
    l->removeItem(4);
    l->removeLastItem();
    l->insertCustomItem(Button::create("grey.png"), 99);  // past the end: appended
    step();
    ASSERT_EQ(l->getItems().size(), 8);
    EXPECT_EQ(l->getItem(0), first);
    EXPECT_EQ(centre(l->getItem(0)), Vec2(250, 280));
    EXPECT_EQ(centre(l->getItem(5)), Vec2(250, 30));
    EXPECT_EQ(l->getItem(7)->getChildrenCount(), 0);

    // A horizontal list runs left to right from the left edge, its gravity across.
    l->setDirection(ScrollView::Direction::HORIZONTAL);
    l->setGravity(ListView::Gravity::BOTTOM);
    l->setItemsMargin(5);
    step();
    EXPECT_EQ(l->getInnerContainerSize(), Size(8 * 100 + 7 * 5, 200));
    EXPECT_EQ(centre(l->getItem(0)), Vec2(150, 120));
    EXPECT_EQ(centre(l->getItem(1)), Vec2(255, 120));

    l->removeAllItems();
    step();
    EXPECT_TRUE(l->getItems().empty());
    EXPECT_EQ(l->getInnerContainerSize(), Size(300, 200));
}

TEST_F(ListViewTest, TouchingAnItemSelectsItAndClicksButADragScrollsInstead)
{
    ListView* l = list();
    int clicked = -1;
    for (int i = 0; i < 8; ++i) {
        l->getItem(i)->addClickEventListener([&clicked, i](Ref*) { clicked = i; });
    }
    tap(Vec2(250, 180));
    EXPECT_EQ(j.joined(), "start,end");
    EXPECT_EQ(l->getCurSelectedIndex(), 2);
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(g_clicks, 1) << "an item button still plays its click sound";

    // A drag that starts on item 1 scrolls the list up and neither clicks nor ends a selection.
    j.entries.clear();
    clicked = -1;
    touchDown(Vec2(250, 230));
    touchMove(Vec2(250, 250));
    touchMove(Vec2(250, 290));
    touchUp(Vec2(250, 290));
    EXPECT_EQ(j.joined(), "start");
    EXPECT_EQ(l->getCurSelectedIndex(), 1);
    EXPECT_EQ(clicked, -1);
    EXPECT_EQ(g_clicks, 1);
    EXPECT_FLOAT_EQ(centre(l->getItem(1)).y, 290);

    // An item scrolled out of the clipped view takes no touch.
    step(120);
    const float below = centre(l->getItem(7)).y;
    if (below < 100) {
        tap(Vec2(250, below));
        EXPECT_EQ(clicked, -1);
    }
}

TEST_F(ListViewTest, CloneCopiesItemsModelAndSettings)
{
    ListView* l = list();
    l->getItem(3)->setName("fourth");
    auto* copy = static_cast<ListView*>(l->clone());
    scene->addChild(copy);
    copy->setPosition(Vec2(500, 100));
    step();
    ASSERT_EQ(copy->getItems().size(), 8);
    EXPECT_EQ(copy->getItem(3)->getName(), "fourth");
    EXPECT_NE(copy->getItem(3), l->getItem(3));
    EXPECT_FLOAT_EQ(copy->getItemsMargin(), 10);
    EXPECT_EQ(copy->getDescription(), "ListView");
    EXPECT_EQ(centre(copy->getItem(2)), Vec2(650, 180));
    copy->pushBackDefaultItem();
    EXPECT_EQ(copy->getItems().size(), 9) << "the model came along";
}

class PageViewTest : public UiTest {
protected:
    // A 400 x 300 page view at (100, 100) with three pages, each holding one button at its centre.
    PageView* pages()
    {
        PageView* p = PageView::create();
        p->setContentSize(Size(400, 300));
        p->setPosition(Vec2(100, 100));
        for (int i = 0; i < 3; ++i) {
            Button* b = Button::create("red.png", "green.png", "grey.png");
            b->setPosition(Vec2(200, 150));
            b->setName("b" + std::to_string(i));
            p->addWidgetToPage(b, i, true);
        }
        p->addEventListener([this](Ref* sender, PageView::EventType) {
            j.add("turn" + std::to_string(static_cast<PageView*>(sender)->getCurPageIndex()));
        });
        scene->addChild(p);
        step();
        return p;
    }
    // A drag in three reports at height y (by default below the buttons).
    void drag(float fromX, float toX, float y = 160)
    {
        touchDown(Vec2(fromX, y));
        touchMove(Vec2((fromX + toX) / 2, y));
        touchMove(Vec2(toX, y));
        touchUp(Vec2(toX, y));
    }
    std::vector<float> xs(PageView* p)
    {
        std::vector<float> out;
        // To a hundredth: the turns add up per-frame steps.
        for (Layout* page : p->getPages()) out.push_back(std::round(page->getPosition().x * 100) / 100 + 0.0f);
        return out;
    }
};

TEST_F(PageViewTest, PagesSitSideBySideAndTurnPastHalfAPageInAFifthOfASecond)
{
    PageView* p = pages();
    ASSERT_EQ(p->getPages().size(), 3);
    EXPECT_EQ(xs(p), (std::vector<float>{0, 400, 800}));
    EXPECT_EQ(p->getPage(1)->getContentSize(), Size(400, 300));
    EXPECT_EQ(p->getCurPageIndex(), 0);

    // Less than half a page: it slides back (and still reports the turn's end).
    drag(400, 250);
    EXPECT_EQ(xs(p), (std::vector<float>{-150, 250, 650}));
    step(13);
    EXPECT_EQ(xs(p), (std::vector<float>{0, 400, 800}));
    EXPECT_EQ(j.joined(), "turn0");

    // Past half a page: the next page comes in at 750 points a second, in 12 frames.
    j.entries.clear();
    drag(400, 150);
    step(11);
    EXPECT_GT(p->getPage(1)->getPosition().x, 0);
    EXPECT_EQ(j.joined(), "");
    step(2);
    EXPECT_EQ(xs(p), (std::vector<float>{-400, 0, 400}));
    EXPECT_EQ(p->getCurPageIndex(), 1);
    EXPECT_EQ(j.joined(), "turn1");

    // The first and last pages stop at the edges.
    p->scrollToPage(2);
    step(20);
    drag(200, 450);
    drag(400, 100);
    EXPECT_EQ(xs(p), (std::vector<float>{-800, -400, 0})) << "no page past the last";
    p->scrollToPage(0);
    step(20);
    drag(200, 300);
    EXPECT_EQ(xs(p), (std::vector<float>{0, 400, 800})) << "no page before the first";

    // A custom threshold turns with a shorter drag.
    p->setCustomScrollThreshold(50);
    EXPECT_TRUE(p->isUsingCustomScrollThreshold());
    drag(400, 340);
    step(20);
    EXPECT_EQ(p->getCurPageIndex(), 1);
    p->setCustomScrollThreshold(-3);
    EXPECT_FLOAT_EQ(p->getCustomScrollThreshold(), 50) << "a threshold must be positive";
}

TEST_F(PageViewTest, ADragOnAButtonTurnsThePageWithoutClickingAndATapClicks)
{
    PageView* p = pages();
    Widget* b0 = Helper::seekWidgetByName(p, "b0");
    ASSERT_NE(b0, nullptr);
    record(b0, "b0");
    tap(Vec2(300, 250));
    EXPECT_EQ(j.joined(), "b0.began,b0.ended,b0.click");
    j.entries.clear();
    drag(300, 50, 250);
    EXPECT_EQ(j.joined(), "b0.began,b0.moved,b0.moved,b0.canceled");
    step(20);
    EXPECT_EQ(p->getCurPageIndex(), 1);
    EXPECT_EQ(xs(p), (std::vector<float>{-400, 0, 400}));
}

TEST_F(PageViewTest, PagesAreInsertedRemovedAndCloned)
{
    PageView* p = pages();
    Layout* extra = Layout::create();
    extra->setName("extra");
    p->insertPage(extra, 1);
    p->addWidgetToPage(Button::create("red.png"), 7, false);  // no such page, none made
    p->addWidgetToPage(nullptr, 0, true);
    step();
    ASSERT_EQ(p->getPages().size(), 4);
    EXPECT_EQ(p->getPage(1), extra);
    EXPECT_EQ(extra->getContentSize(), Size(400, 300));
    EXPECT_EQ(xs(p), (std::vector<float>{0, 400, 800, 1200}));

    p->scrollToPage(3);
    step(20);
    p->removePageAtIndex(3);
    p->removePageAtIndex(9);
    step();
    EXPECT_EQ(p->getCurPageIndex(), 2) << "the current page stays in range";
    EXPECT_EQ(xs(p), (std::vector<float>{-800, -400, 0}));

    auto* copy = static_cast<PageView*>(p->clone());
    ASSERT_EQ(copy->getPages().size(), 3);
    EXPECT_EQ(copy->getPage(1)->getName(), "extra");
    EXPECT_NE(Helper::seekWidgetByName(copy, "b0"), nullptr);

    p->removePage(extra);
    p->removeAllPages();
    step();
    EXPECT_TRUE(p->getPages().empty());
    EXPECT_EQ(p->getCurPageIndex(), 0);
    drag(300, 100);  // nothing to turn
}

class ListPageLuaTest : public LuaWidgetTest {
protected:
    void writeFiles() override { fixture::solidPng(dir, "red.png", 100, 40, {220, 40, 40, 255}); }
};

TEST_F(ListPageLuaTest, ScriptsFillAListAndTurnPages)
{
    EXPECT_EQ("true", eval(R"(
        list = ccui.ListView:create()
        list:setContentSize(cc.size(300, 200))
        list:setDirection(ccui.ScrollViewDir.vertical)
        list:setGravity(ccui.ListViewGravity.centerHorizontal)
        list:setItemsMargin(4)
        list:setItemModel(ccui.Button:create("red.png"))
        list:pushBackDefaultItem()
        list:pushBackDefaultItem()
        list:insertCustomItem(ccui.ImageView:create("red.png"), 0)
        selected = {}
        list:addEventListener(function(sender, eventType) selected[#selected + 1] = eventType end)
        scrolled = 0
        list:addScrollViewEventListener(function(sender, eventType) scrolled = scrolled + 1 end)
        scene:addChild(list)
        local items = list:getItems()
        pages = ccui.PageView:create()
        pages:setContentSize(cc.size(200, 100))
        pages:addWidgetToPage(ccui.Button:create("red.png"), 0, true)
        pages:addWidgetToPage(ccui.Button:create("red.png"), 1, true)
        turned = -1
        pages:addEventListener(function(sender, eventType) turned = sender:getCurPageIndex() end)
        scene:addChild(pages)
        return #items == 3 and tolua.type(items[1]) == "ccui.ImageView" and list:getIndex(items[2]) == 1
            and list:getItemsMargin() == 4 and list:getDescription() == "ListView"
            and #pages:getPages() == 2 and pages:getDescription() == "PageView"
            and ccui.ListViewEventType.ONSELECTEDITEM_END == 1 and ccui.PageViewEventType.turning == 0
            and tolua.type(ccui.ListView:new()) == "ccui.ListView"
    )"));
    frames(1);
    // The second item (the first button): inner height 2 x 40 + 40 + 2 x 4 = 128 inside a 200 view.
    touch(0, 150, 200 - 44 - 20);
    touch(2, 150, 200 - 44 - 20);
    EXPECT_EQ("0,1 1", eval("return table.concat(selected, ',') .. ' ' .. list:getCurSelectedIndex()"));
    EXPECT_EQ("1", eval("pages:scrollToPage(1) return 1"));
    frames(15);
    EXPECT_EQ("1 true", eval("return turned .. ' ' .. tostring(math.abs(pages:getPage(1):getPositionX()) < 0.01)"));
}

} // namespace
