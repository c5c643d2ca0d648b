// Bitmap-font labels drawn: each letter shows its own cell of the font's page where the layout
// puts it, tinted by the label's colour.
#include <fstream>
#include <sstream>

#include "captured_pixels.h"
#include "render_fixture.h"

using namespace cocos2d;
using fixture::RGBA;

TEST_F(OffscreenTest, BitmapFontLettersShowTheirCells)
{
    // A red, B green, C blue, 8 x 12 pixels each, drawn at 2x scale so a letter is 16 x 24.
    fixture::writePng(dir, "fonts/test.png", 64, 16, [](int x, int) {
        if (x < 8) return RGBA{255, 0, 0, 255};
        if (x < 16) return RGBA{0, 255, 0, 255};
        if (x < 24) return RGBA{0, 0, 255, 255};
        return RGBA{0, 0, 0, 0};
    });
    std::ifstream in(std::string(TULSK_SOURCE_DIR) + "/tests/render/corpus/bmfont_fuzz/simple.fnt");
    std::stringstream text;
    text << in.rdbuf();
    dir.write("fonts/test.fnt", text.str());

    auto* label = Label::createWithBMFont("fonts/test.fnt", "AB C");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(20, 20));
    label->setScale(2);
    scene->addChild(label);
    auto* tinted = Label::createWithBMFont("fonts/test.fnt", "CBA");
    tinted->setAnchorPoint(Vec2::ZERO);
    tinted->setPosition(Vec2(20, 80));
    tinted->setColor(Color3B(128, 128, 128));
    scene->addChild(tinted);
    drawFrames();
    captured::saveScreenshot(view->getCapturedPixels(), kWidth, kHeight, "bmfont_label.png");

    // Letter A covers x 20 + 2 * (0..8), y 20 + 2 * (2..14) (its top 2 points under the line's top).
    EXPECT_TRUE(near(28, 30, 255, 0, 0));
    EXPECT_TRUE(near(20 + 2 * 11, 30, 0, 255, 0));   // B, moved 2 points left by kerning
    EXPECT_TRUE(near(20 + 2 * 24, 30, 0, 0, 255));   // C after the space
    EXPECT_TRUE(near(20 + 2 * 18, 30, 0, 0, 0));     // the space between B and C
    EXPECT_TRUE(near(28, 20 + 2, 0, 0, 0));          // under A's cell: its y offset leaves the line's bottom free
    // The grey label halves each colour.
    EXPECT_TRUE(near(24, 88, 0, 0, 128));
    EXPECT_TRUE(near(33, 88, 0, 128, 0));
    EXPECT_TRUE(near(42, 88, 128, 0, 0));
}
