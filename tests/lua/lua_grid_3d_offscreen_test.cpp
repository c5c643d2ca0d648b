// A 3D grid effect seen through the director's perspective: a frame of 900 x 640 showing a design of
// 480 x 320 of fixed height (450 x 320 points), a full-window red picture turning with cc.FlipX3D over
// 3 s. The grid spans the picture's power-of-two texture (1024 x 1024 pixels at content scale 2,
// 512 x 512 at 1: 512 x 512 points either way), so the window's content is the part u < 450 / 512 of
// the turning plane. The frames are kept as "lua_grid_flip_x3d_*.png" in the build folder.
#include <cmath>

#include "2d/CCGrid.h"
#include "lua_offscreen_fixture.h"

namespace {

constexpr int kFrameW = 900;
constexpr int kFrameH = 640;
constexpr double kPi = 3.14159265358979323846;
constexpr double kWinW = 450; // points
constexpr double kWinH = 320;
constexpr double kGridW = 512; // the power-of-two picture, in points

// The frame column (pixels) of a point (x, z) of the window's space: the director's perspective of
// 60 degrees over the window's middle, its eye at height / 1.1566, two pixels per point.
double frameColumn(double x, double z)
{
    const double eye = kWinH / 1.1566;
    const double pointsPerUnit = (kWinH / 2) / std::tan(kPi / 6);
    return (kWinW / 2 + (x - kWinW / 2) * pointsPerUnit / (eye - z)) * (kFrameW / kWinW);
}

// The frame columns of the red window's left and right edges (in either order) with the flip at
// progress f: the plane's left edge is at x = W (1 - cos(pi f / 2)), z = |floor(W sin(pi f) / 4)|,
// its right edge mirrored, and the window's right edge lies at u = 450 / 512 between them.
std::pair<double, double> redEdges(double f)
{
    const double dx = kGridW * (1 - std::cos(kPi * f / 2));
    const double dz = std::fabs(std::floor(kGridW * std::sin(kPi * f) / 4));
    const double u = kWinW / kGridW;
    const double left = frameColumn(dx, dz);
    const double right = frameColumn(dx + u * (kGridW - 2 * dx), dz - u * 2 * dz);
    return {std::min(left, right), std::max(left, right)};
}

struct FlipCase {
    const char* name;
    float contentScale;
    int frames; // drawn before the capture
};

void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.name; }

// At content scale 1 and 2 alike the plane turns the same way, only the picture's resolution differs.
const FlipCase kFlipCases[] = {
    {"Scale2Frame30", 2, 30},
    {"Scale2Frame90", 2, 90},
    {"Scale2Frame135", 2, 135},
    {"Scale1Frame90", 1, 90},
};

class LuaGrid3DTest : public LuaOffscreenTest, public ::testing::WithParamInterface<FlipCase> {
protected:
    void SetUp() override
    {
        LuaOffscreenTest::SetUp();
        if (!view) return;
        cocos2d::Director::getInstance()->setContentScaleFactor(GetParam().contentScale);
        eval(R"(
            local v = cc.Director:getInstance():getOpenGLView()
            v:setFrameSize(900, 640)
            v:setDesignResolutionSize(480, 320, cc.ResolutionPolicy.FIXED_HEIGHT)
        )");
    }
    void TearDown() override
    {
        cocos2d::Director::getInstance()->setContentScaleFactor(1.0f);
        LuaOffscreenTest::TearDown();
    }
    // The first and last columns of frame row y (from the bottom) that are red, or -1.
    std::pair<int, int> redColumns(int y) const
    {
        const auto& px = view->getCapturedPixels();
        int first = -1, last = -1;
        for (int x = 0; x < kFrameW; ++x) {
            const captured::RGB c = captured::pixel(px, kFrameW, kFrameH, x, y);
            if (c.r > 200 && c.g < 60) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return {first, last};
    }
};

} // namespace

TEST_P(LuaGrid3DTest, FlipX3DTurnsThePictureInTheDirectorsPerspective)
{
    const FlipCase& c = GetParam();
    // The grid's picture and cells: the next powers of two over the window's pixels, in points.
    cocos2d::Grid3D* grid = cocos2d::Grid3D::create(cocos2d::Size(1, 1));
    ASSERT_NE(grid, nullptr);
    const int texSide = c.contentScale > 1 ? 1024 : 512;
    EXPECT_EQ(texSide, grid->getTexture()->getPixelsWide());
    EXPECT_EQ(texSide, grid->getTexture()->getPixelsHigh());
    EXPECT_FLOAT_EQ(float(kGridW), grid->getStep().x);
    EXPECT_FLOAT_EQ(float(kGridW), grid->getStep().y);

    eval(R"(
        local size = cc.Director:getInstance():getWinSize()
        local layer = cc.LayerColor:create(cc.c4b(32, 128, 32, 255))
        scene:addChild(layer)
        local node = cc.NodeGrid:create()
        layer:addChild(node)
        node:addChild(cc.LayerColor:create(cc.c4b(255, 0, 0, 255), size.width, size.height))
        flip = cc.FlipX3D:create(3)
        flip:retain()
        node:runAction(flip)
    )");
    captured::drawFramesToScreenshot(view, kFrameW, kFrameH, c.frames,
                                     std::string(TULSK_BINARY_DIR) + "/lua_grid_flip_x3d_" + c.name + ".png");
    const double f = std::stod(eval("local f = flip:getElapsed() / flip:getDuration() flip:release() return f"));
    ASSERT_GT(f, 0.1);
    ASSERT_LT(f, 0.9);
    const auto expected = redEdges(f);
    const int first = std::max(0, int(std::ceil(expected.first)));
    const int last = std::min(kFrameW - 1, int(std::floor(expected.second)));
    // Rows across the middle of the picture: the edges stand upright, each in one column.
    for (int y : {200, 320, 440}) {
        const auto cols = redColumns(y);
        EXPECT_NEAR(first, cols.first, 2) << "row " << y << ", progress " << f;
        EXPECT_NEAR(last, cols.second, 2) << "row " << y << ", progress " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Flips, LuaGrid3DTest, ::testing::ValuesIn(kFlipCases),
                         [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });
