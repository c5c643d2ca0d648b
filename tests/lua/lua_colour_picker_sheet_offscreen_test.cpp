// cc.ControlColourPicker on a sheet of its own frames packed as texture packers pack them: trimmed
// to their drawn pixels (with an offset where the trim is uneven) and some turned a quarter, at
// content scale 2 (the sheet's pixels are half points). Each part lies where the untrimmed frames
// would put it. The frame is kept as "lua_colour_picker_sheet.png" in the build folder for a
// developer to look at.
#include <cmath>
#include <functional>
#include <vector>

#include "lua_offscreen_scale2_fixture.h"

#include "extensions/GUI/CCControlExtension/CCControlUtils.h"

namespace {

using Paint = std::function<fixture::RGBA(double x, double y)>; // in source points, y from the top

// Coverage of a disc of radius r round (cx, cy) at (x, y), with a soft edge of a point.
double disc(double x, double y, double cx, double cy, double r)
{
    return std::fmax(0.0, std::fmin(1.0, r - std::hypot(x - cx, y - cy) + 0.5));
}

fixture::RGBA rgba(double r, double g, double b, double a)
{
    auto byte = [](double v) {
        return static_cast<unsigned char>(std::lround(std::fmax(0.0, std::fmin(1.0, v)) * 255));
    };
    return {byte(r), byte(g), byte(b), byte(a)};
}

// One frame: its source size and the part of it that holds pixels (both in points), where it lies
// in the sheet (in pixels) and whether it is turned there.
struct Frame {
    const char* name;
    int sourceW, sourceH;
    int trimX, trimY, trimW, trimH; // from the source's top-left corner
    int sheetX, sheetY;
    bool rotated;
    Paint paint;
};

constexpr int kScale = 2; // sheet pixels per point
constexpr int kSheet = 1024;

std::vector<Frame> frames()
{
    return {
        // A dark panel whose first 6 points on the left are empty: trimmed unevenly.
        {"menuColourPanelBackground.png", 196, 176, 6, 0, 190, 176, 0, 0, false,
         [](double x, double) { return x < 6 ? rgba(0, 0, 0, 0) : rgba(0.22, 0.23, 0.26, 1); }},
        // The hue ring (red on its left, cyan on its right), 76 points out: trimmed by 4 all round, turned.
        {"huePickerBackground.png", 160, 160, 4, 4, 152, 152, 400, 0, true,
         [](double x, double y) {
             const double yUp = 160 - y;
             const double angle = std::atan2(yUp - 80, x - 80) * 180.0 / M_PI + 180.0;
             const auto c = cocos2d::extension::ControlUtils::RGBfromHSV({std::fmod(angle, 360.0), 1.0, 1.0});
             return rgba(c.r, c.g, c.b, disc(x, y, 80, 80, 76) * (1 - disc(x, y, 80, 80, 59.5)));
         }},
        // The white disc (tinted with the hue), its whitening and its darkening: trimmed, turned.
        {"colourPickerBackground.png", 120, 120, 4, 4, 112, 112, 0, 400, true,
         [](double x, double y) { return rgba(1, 1, 1, disc(x, y, 60, 60, 56)); }},
        {"colourPickerOverlay.png", 120, 120, 4, 4, 112, 112, 240, 400, false,
         [](double x, double y) { return rgba(1, 1, 1, disc(x, y, 60, 60, 56) * std::fmin(1.0, x / 120.0)); }},
        {"colourPickerShadow.png", 120, 120, 4, 4, 112, 112, 480, 400, true,
         [](double x, double y) { return rgba(0, 0, 0, disc(x, y, 60, 60, 56) * std::fmax(0.0, y / 120.0)); }},
        {"colourPicker.png", 16, 16, 2, 2, 12, 12, 720, 400, true,
         [](double x, double y) { return rgba(1, 1, 1, disc(x, y, 8, 8, 6) * (1 - disc(x, y, 8, 8, 3))); }},
    };
}

std::string rectString(int x, int y, int w, int h)
{
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
           "}}";
}

// Writes the sheet's image and property list (format 2) under extensions/.
void writeSheet(const TempFolder& dir)
{
    const std::vector<Frame> list = frames();
    std::vector<fixture::RGBA> sheet(size_t(kSheet) * kSheet, fixture::RGBA{0, 0, 0, 0});
    std::string body = "<key>frames</key><dict>";
    for (const Frame& f : list) {
        const int w = f.trimW * kScale, h = f.trimH * kScale;
        // A pixel (u, v) of the trimmed frame (v from the top) lies turned a quarter clockwise.
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u) {
                const int sx = f.rotated ? f.sheetX + (h - 1 - v) : f.sheetX + u;
                const int sy = f.rotated ? f.sheetY + u : f.sheetY + v;
                sheet[size_t(sy) * kSheet + size_t(sx)] =
                    f.paint(f.trimX + (u + 0.5) / kScale, f.trimY + (v + 0.5) / kScale);
            }
        // The trimmed part's centre from the source's centre, y up.
        const int ox = (f.trimX * 2 + f.trimW - f.sourceW) * kScale / 2;
        const int oy = -(f.trimY * 2 + f.trimH - f.sourceH) * kScale / 2;
        body += std::string("<key>") + f.name + "</key><dict>" + "<key>frame</key><string>" +
                rectString(f.sheetX, f.sheetY, w, h) + "</string>" + "<key>offset</key><string>{" + std::to_string(ox) +
                "," + std::to_string(oy) + "}</string>" + "<key>rotated</key>" + (f.rotated ? "<true/>" : "<false/>") +
                "<key>sourceColorRect</key><string>" + rectString(f.trimX * kScale, f.trimY * kScale, w, h) +
                "</string>" + "<key>sourceSize</key><string>{" + std::to_string(f.sourceW * kScale) + "," +
                std::to_string(f.sourceH * kScale) + "}</string></dict>";
    }
    body +=
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>CCControlColourPickerSpriteSheet.png</string>"
        "<key>size</key><string>{1024,1024}</string></dict>";
    fixture::writePng(dir, "extensions/CCControlColourPickerSpriteSheet.png", kSheet, kSheet,
                      [&](int x, int y) { return sheet[size_t(y) * kSheet + size_t(x)]; });
    dir.write("extensions/CCControlColourPickerSpriteSheet.plist", fixture::plist(body));
}

class LuaColourPickerSheetTest : public LuaOffscreenScale2Test {
protected:
    void SetUp() override
    {
        LuaOffscreenScale2Test::SetUp();
        writeSheet(dir);
    }
    void TearDown() override
    {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        LuaOffscreenScale2Test::TearDown();
    }
};

} // namespace

TEST_F(LuaColourPickerSheetTest, TrimmedAndTurnedFramesLieWhereTheirSourcesWould)
{
    eval(R"(
        scene:addChild(cc.LayerColor:create(cc.c4b(250, 250, 250, 255), 1280, 768))
        picker = cc.ControlColourPicker:create()
        picker:setPosition(cc.p(640, 384))
        picker:setColor(cc.c3b(0, 0, 255))
        scene:addChild(picker)
    )");
    // The parts keep their sources' sizes: the panel's is the picker's.
    EXPECT_EQ(eval("local s = picker:getContentSize() return s.width .. 'x' .. s.height"), "196x176");
    EXPECT_EQ(
        eval("local s = picker:getHuePicker():getBackground():getContentSize() return s.width .. 'x' .. s.height"),
        "160x160");
    screenshot("lua_colour_picker_sheet.png");

    // The ring round (630, 384): red on its left, cyan on its right, nothing beyond it.
    EXPECT_TRUE(near(630 - 68, 384, 255, 0, 0));
    EXPECT_TRUE(near(630 + 68, 384, 0, 255, 255));
    EXPECT_TRUE(near(630, 384 + 68, 128, 0, 255, 40)) << "violet above";
    EXPECT_TRUE(near(630 + 86, 384, 56, 59, 66)) << "the panel beyond the ring";
    // The panel's empty left strip shows the ground; the panel starts 6 points in.
    EXPECT_TRUE(near(640 - 98 + 3, 384, 250, 250, 250));
    EXPECT_TRUE(near(640 - 98 + 9, 384, 56, 59, 66));
    // The disc in the middle, tinted blue, whiter to its right and darker to its bottom.
    const captured::RGB mid = at(630, 384);
    EXPECT_GT(mid.b, mid.r + 40) << mid.r << " " << mid.g << " " << mid.b;
    EXPECT_TRUE(near(630, 384 - 58, 56, 59, 66)) << "the panel below the disc, between it and the ring";
}
