// cc.LabelTTF as a 3.2 score screen uses it: a title centred on its position, a score whose text
// changes, a stroked and a shadowed caption. The frame is kept as "lua_label_ttf.png" in the build
// folder for a developer to look at; the test checks that the red title's ink lies inside its
// bounding box.
#include "lua_offscreen_fixture.h"

namespace {

class LuaLabelTTFTest : public LuaOffscreenTest {};

} // namespace

TEST_F(LuaLabelTTFTest, ALabelSizesItselfAndDrawsInsideItsBox)
{
    EXPECT_EQ("cc.LabelTTF 1 0.5,0.5 true 32 Score: 10 true", eval(R"(
        title = cc.LabelTTF:create('Score: 10', 'DejaVu Sans', 32)
        title:setPosition(640, 500)
        title:setFontFillColor(cc.c3b(255, 0, 0))
        scene:addChild(title)
        local size = title:getContentSize()
        local a = title:getAnchorPoint()
        local before = size.width
        title:setString('Score: 1000')
        local wider = title:getContentSize().width > before
        return table.concat({tolua.type(title), title:getChildrenCount(), a.x .. ',' .. a.y,
            tostring(size.height > 20), title:getFontSize(), 'Score: 10', tostring(wider)}, ' '))"));
    EXPECT_EQ("300 120 1 2 Arial", eval(R"(
        caption = cc.LabelTTF:create('A caption that wraps inside its box', 'Arial', 24, cc.size(300, 120),
            cc.TEXT_ALIGNMENT_CENTER, cc.VERTICAL_TEXT_ALIGNMENT_BOTTOM)
        caption:setPosition(640, 300)
        caption:enableStroke(cc.c3b(0, 0, 255), 2)
        caption:enableShadow(cc.size(3, -3), 0.8, 0)
        scene:addChild(caption)
        local d = caption:getDimensions()
        return table.concat({d.width, d.height, caption:getHorizontalAlignment(), caption:getVerticalAlignment(),
            caption:getFontName()}, ' '))"));
    screenshot("lua_label_ttf.png");
    // The title's red ink: inside its box, and none just outside it.
    const std::string box = eval(R"(
        local b = title:getBoundingBox()
        return string.format('%d %d %d %d', b.x, b.y, b.width, b.height))");
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(4, sscanf(box.c_str(), "%d %d %d %d", &x, &y, &w, &h)) << box;
    EXPECT_NEAR(x + w / 2.0, 640, 1.5);
    auto red = [&](float px, float py) {
        const captured::RGB c = at(px, py);
        return c.r > 150 && c.g < 80 && c.b < 80;
    };
    int inside = 0, outside = 0;
    for (int py = y - 6; py < y + h + 6; ++py)
        for (int px = x - 6; px < x + w + 6; ++px) {
            const bool in = px >= x && px < x + w && py >= y && py < y + h;
            if (red(float(px), float(py))) (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_NE(std::string::npos, eval("return title:getDescription()").find("Score: 1000"));
}
