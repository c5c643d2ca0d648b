// cc.TransitionPageTurn drawn on the screen, checked against the page the engine's page-turn
// formula lays out: a 512 x 256 frame showing a design of the same size (so the grid's
// power-of-two picture is the window itself), a red scene replaced by a green one over 2 s. The
// frames are kept as "lua_page_turn_*.png" in the build folder.
#include <cmath>
#include <vector>

#include "lua_offscreen_fixture.h"

namespace {

constexpr int kW = 512;
constexpr int kH = 256;
constexpr double kPi = 3.14159265358979323846;

struct Point2 {
    double x, y;
};

// Where the director's perspective (60 degrees, the eye over the window's middle at height /
// 1.1566) puts the point (x, y, z) of the window's space, in frame pixels.
Point2 onFrame(double x, double y, double z)
{
    const double eye = kH / 1.1566;
    const double pointsPerUnit = (kH / 2.0) / std::tan(kPi / 6);
    const double s = pointsPerUnit / (eye - z);
    return {kW / 2.0 + (x - kW / 2.0) * s, kH / 2.0 + (y - kH / 2.0) * s};
}

// The page's grid of 16 x 12 cells at progress `t` of the turn: each vertex rolls up a cone
// whose apex (0, ay) drops while its angle closes; past half a turn round the cone a vertex
// stays on the axis; its height is a seventh of the roll's, and never under half a point.
std::vector<Point2> pageVertices(double t)
{
    const double tt = std::max(0.0, t - 0.25);
    const double ay = -100 - tt * tt * 500;
    const double theta = kPi / 2 - kPi / 2 * std::sqrt(t);
    const double sinTheta = std::sin(theta), cosTheta = std::cos(theta);
    std::vector<Point2> out;
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 12; ++j) {
            const double x = i * kW / 16.0, y = j * kH / 12.0;
            const double R = std::sqrt(x * x + (y - ay) * (y - ay));
            const double r = R * sinTheta;
            const double beta = std::asin(x / R) / sinTheta;
            const double px = beta <= kPi ? r * std::sin(beta) : 0;
            const double py = R + ay - r * (1 - std::cos(beta)) * sinTheta;
            const double pz = std::max(0.5, r * (1 - std::cos(beta)) * cosTheta / 7);
            out.push_back(onFrame(px, py, pz));
        }
    }
    return out;
}

bool inTriangle(const Point2& p, const Point2& a, const Point2& b, const Point2& c)
{
    auto side = [&p](const Point2& u, const Point2& v) {
        return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
    };
    const double d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// Whether the turning page covers the frame pixel (x, y) (from the bottom).
bool pageCovers(const std::vector<Point2>& v, double x, double y)
{
    const Point2 p{x + 0.5, y + 0.5};
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 12; ++j) {
            const Point2& a = v[size_t(i * 13 + j)];
            const Point2& b = v[size_t((i + 1) * 13 + j)];
            const Point2& c = v[size_t((i + 1) * 13 + j + 1)];
            const Point2& d = v[size_t(i * 13 + j + 1)];
            if (inTriangle(p, a, b, d) || inTriangle(p, b, c, d)) return true;
        }
    }
    return false;
}

struct TurnCase {
    const char* name;
    float contentScale;
    bool backwards;
    int frames;      // of 1/60 s before the picture; the first two start the transition
    double progress; // of the page's turn then (backwards, the turn runs from its end)
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

const TurnCase kTurns[] = {
    {"ForwardQuarterScale1", 1, false, 32, 0.25},
    {"ForwardHalfScale2", 2, false, 62, 0.5},
    {"BackwardHalfScale1", 1, true, 62, 0.5},
    {"BackwardThreeQuartersScale2", 2, true, 92, 0.25},
};

class LuaPageTurn : public LuaOffscreenTest, public ::testing::WithParamInterface<TurnCase> {
protected:
    void SetUp() override
    {
        LuaOffscreenTest::SetUp();
        if (!view) return;
        cocos2d::Director::getInstance()->setContentScaleFactor(GetParam().contentScale);
        eval(R"(
            local v = cc.Director:getInstance():getOpenGLView()
            v:setFrameSize(512, 256)
            v:setDesignResolutionSize(512, 256, cc.ResolutionPolicy.SHOW_ALL)
        )");
    }
    void TearDown() override
    {
        cocos2d::Director::getInstance()->setContentScaleFactor(1.0f);
        LuaOffscreenTest::TearDown();
    }
};

} // namespace

TEST_P(LuaPageTurn, TheTurningPageLiesWhereTheFormulaPutsIt)
{
    const TurnCase& c = GetParam();
    eval(std::string("back = ") + (c.backwards ? "true" : "false") + R"(
        A = cc.Director:getInstance():getRunningScene()
        A:addChild(cc.LayerColor:create(cc.c4b(255, 0, 0, 255)))
        B = cc.Scene:create()
        B:addChild(cc.LayerColor:create(cc.c4b(0, 255, 0, 255)))
        cc.Director:getInstance():replaceScene(cc.TransitionPageTurn:create(2, B, back)))");
    captured::drawFramesToScreenshot(view, kW, kH, c.frames,
                                     std::string(TULSK_BINARY_DIR) + "/lua_page_turn_" + c.name + ".png");
    // Forwards the old (red) scene is the page over the new one; backwards the new (green) one
    // turns back in over the old.
    const std::vector<Point2> page = pageVertices(c.progress);
    const auto& px = view->getCapturedPixels();
    int checked[2] = {0, 0}, wrong = 0;
    for (int y = 2; y < kH - 2; y += 3) {
        for (int x = 2; x < kW - 2; x += 3) {
            const bool covered = pageCovers(page, x, y);
            // Pixels within two of the page's edge are left out: the rasteriser may round there.
            bool edge = false;
            for (int dy = -2; dy <= 2 && !edge; dy += 2)
                for (int dx = -2; dx <= 2 && !edge; dx += 2) edge = pageCovers(page, x + dx, y + dy) != covered;
            if (edge) continue;
            const bool pageRed = !c.backwards;
            const bool red = covered == pageRed;
            const captured::RGB got = captured::pixel(px, kW, kH, x, y);
            const bool ok = red ? (got.r > 200 && got.g < 60) : (got.g > 200 && got.r < 60);
            ++checked[covered ? 1 : 0];
            if (!ok && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", " << got.b
                              << "), the " << (covered ? "page" : "scene beneath") << " should show there";
        }
    }
    EXPECT_EQ(0, wrong);
    // Both the page and the scene beneath it fill a fair part of the frame.
    EXPECT_GT(checked[1], 500);
    EXPECT_GT(checked[0], 500);
    for (int i = 0; i < 130; ++i) cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ("true", eval("return tostring(cc.Director:getInstance():getRunningScene() == B)"));
}

INSTANTIATE_TEST_SUITE_P(Turns, LuaPageTurn, ::testing::ValuesIn(kTurns),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });
