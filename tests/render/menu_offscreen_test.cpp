// Menus drawn: font items aligned in a column and a toggle showing its current item, each drawn
// inside its own box and nowhere else.
#include "captured_pixels.h"
#include "render_fixture.h"

using namespace cocos2d;

namespace {

class MenuOffscreenTest : public OffscreenTest {
protected:
    void TearDown() override
    {
        MenuItemFont::setFontSize(32);
        OffscreenTest::TearDown();
    }

    // Lit pixels (any channel above 40) inside and outside the given boxes in scene points.
    void countLit(const std::vector<Rect>& boxes, int* inside, int* outside) const
    {
        *inside = *outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                fixture::RGBA c = pixel(x, y);
                if (c.r <= 40 && c.g <= 40 && c.b <= 40) continue;
                bool in = false;
                for (const Rect& b : boxes) in = in || b.containsPoint(Vec2(x + 0.5f, y + 0.5f));
                ++(in ? *inside : *outside);
            }
    }

    static Rect worldBox(Node* node)
    {
        return RectApplyAffineTransform(Rect(0, 0, node->getContentSize().width, node->getContentSize().height),
                                        node->getNodeToWorldAffineTransform());
    }
};

} // namespace

TEST_F(MenuOffscreenTest, FontItemsAndToggleDrawInsideTheirBoxes)
{
    MenuItemFont::setFontSize(24);
    auto* play = MenuItemFont::create("Play");
    auto* quit = MenuItemFont::create("Quit");
    quit->setColor(Color3B(255, 0, 0));
    auto* on = MenuItemFont::create("On");
    auto* off = MenuItemFont::create("Off");
    Vector<MenuItem*> states;
    states.pushBack(on);
    states.pushBack(off);
    auto* toggle = MenuItemToggle::createWithCallback(nullptr, states);
    Vector<MenuItem*> items;
    items.pushBack(play);
    items.pushBack(quit);
    items.pushBack(toggle);
    auto* menu = Menu::createWithArray(items);
    menu->setPosition(Vec2(100, 75));
    menu->alignItemsVerticallyWithPadding(4);
    scene->addChild(menu);
    toggle->activate();  // shows "Off"
    drawFrames(2);
    captured::saveScreenshot(view->getCapturedPixels(), kWidth, kHeight, "menu_font_items.png");

    EXPECT_EQ(1u, toggle->getSelectedIndex());
    EXPECT_EQ(off, toggle->getSelectedItem());
    const std::vector<Rect> boxes = {worldBox(play), worldBox(quit), worldBox(toggle)};
    int inside = 0, outside = 0;
    countLit(boxes, &inside, &outside);
    EXPECT_GT(inside, 60);
    EXPECT_EQ(0, outside);
    // The items stack from the top, centred on the menu, 4 points apart.
    EXPECT_NEAR(boxes[0].getMinY() - boxes[1].getMaxY(), 4, 0.01);
    EXPECT_NEAR(boxes[1].getMinY() - boxes[2].getMaxY(), 4, 0.01);
    EXPECT_NEAR(boxes[0].getMidX(), 100, 0.01);
    // The red item's pixels are red.
    int red = 0;
    for (int y = int(boxes[1].getMinY()); y < int(boxes[1].getMaxY()); ++y)
        for (int x = int(boxes[1].getMinX()); x < int(boxes[1].getMaxX()); ++x) {
            fixture::RGBA c = pixel(x, y);
            if (c.r > 150) {
                ++red;
                EXPECT_LT(c.g, 40) << x << "," << y;
            }
        }
    EXPECT_GT(red, 20);
}
