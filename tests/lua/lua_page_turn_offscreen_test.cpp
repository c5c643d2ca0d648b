// cc.TransitionPageTurn drawn on the screen, checked against the page the engine's page-turn
// formula lays out: a design of 512 x 256 (so the grid's power-of-two picture is the window
// itself) shown on frames of several shapes under each resolution policy (bars beside or above
// the picture, a cropped picture, a stretched one), a red scene replaced by a green one over 2 s,
// started from a touch handler as a menu would. The frames are kept as "lua_page_turn_*.png" in
// the build folder.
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

// The part of the frame the design fills: its lower-left corner in frame pixels and the pixels a
// point takes each way.
struct Viewport {
    double x, y, scaleX, scaleY;
};

// Where the director's perspective (60 degrees, the eye over the window's middle at height /
// 1.1566) puts the point (x, y, z) of the window's space, in frame pixels of the viewport `vp`.
Point2 onFrame(const Viewport& vp, double x, double y, double z)
{
    const double eye = kH / 1.1566;
    const double pointsPerUnit = (kH / 2.0) / std::tan(kPi / 6);
    const double s = pointsPerUnit / (eye - z);
    return {vp.x + (kW / 2.0 + (x - kW / 2.0) * s) * vp.scaleX, vp.y + (kH / 2.0 + (y - kH / 2.0) * s) * vp.scaleY};
}

// The page's grid of 16 x 12 cells at progress `t` of the turn: each vertex rolls up a cone
// whose apex (0, ay) drops while its angle closes; past half a turn round the cone a vertex
// stays on the axis; its height is a seventh of the roll's, and never under half a point.
std::vector<Point2> pageVertices(const Viewport& vp, double t)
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
            out.push_back(onFrame(vp, px, py, pz));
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

// How the 512 x 256 design is put on the frame.
enum class Fit { Same, ShowAll, NoBorder, ExactFit, FixedHeight };

struct TurnCase {
    const char* name;
    Fit fit;
    int frameW, frameH;
    float contentScale;
    bool backwards;
    int frames;      // of 1/60 s before the picture; the first two start the transition
    double progress; // of the page's turn then (backwards, the turn runs from its end)
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

const TurnCase kTurns[] = {
    {"ForwardQuarterScale1", Fit::Same, 512, 256, 1, false, 32, 0.25},
    {"ForwardHalfScale2", Fit::Same, 512, 256, 2, false, 62, 0.5},
    {"BackwardHalfScale1", Fit::Same, 512, 256, 1, true, 62, 0.5},
    {"BackwardThreeQuartersScale2", Fit::Same, 512, 256, 2, true, 92, 0.25},
    // Bars above and below (960 x 480 from y 80), then beside (800 x 400 from x 80).
    {"BarsForwardHalfScale1", Fit::ShowAll, 960, 640, 1, false, 62, 0.5},
    {"BarsBackwardHalfScale2", Fit::ShowAll, 960, 640, 2, true, 62, 0.5},
    {"SideBarsForwardQuarterScale2", Fit::ShowAll, 960, 400, 2, false, 32, 0.25},
    {"SideBarsBackwardQuarterScale1", Fit::ShowAll, 960, 400, 1, true, 92, 0.25},
    // Cropped: 1280 x 640 from x -160.
    {"CroppedForwardHalfScale2", Fit::NoBorder, 960, 640, 2, false, 62, 0.5},
    {"CroppedBackwardHalfScale1", Fit::NoBorder, 960, 640, 1, true, 62, 0.5},
    // Stretched unevenly: 1.875 x 2.5 pixels a point.
    {"StretchedForwardHalfScale1", Fit::ExactFit, 960, 640, 1, false, 62, 0.5},
    {"StretchedBackwardHalfScale2", Fit::ExactFit, 960, 640, 2, true, 62, 0.5},
    // A design 300 wide, widened by the policy to fill the frame: 512 points of 2 pixels.
    {"FixedHeightForwardHalfScale2", Fit::FixedHeight, 1024, 512, 2, false, 62, 0.5},
    {"FixedHeightBackwardHalfScale1", Fit::FixedHeight, 1024, 512, 1, true, 62, 0.5},
};

// The viewport the policy gives the design on the case's frame.
Viewport viewportOf(const TurnCase& c)
{
    const double sx = double(c.frameW) / kW, sy = double(c.frameH) / kH;
    double scaleX = sx, scaleY = sy;
    switch (c.fit) {
    case Fit::Same:
    case Fit::ShowAll: scaleX = scaleY = std::min(sx, sy); break;
    case Fit::NoBorder: scaleX = scaleY = std::max(sx, sy); break;
    case Fit::ExactFit: break;
    case Fit::FixedHeight: scaleX = sy; break;
    }
    return {(c.frameW - kW * scaleX) / 2, (c.frameH - kH * scaleY) / 2, scaleX, scaleY};
}

class LuaPageTurn : public LuaOffscreenTest, public ::testing::WithParamInterface<TurnCase> {
protected:
    void SetUp() override
    {
        LuaOffscreenTest::SetUp();
        if (!view) return;
        const TurnCase& c = GetParam();
        cocos2d::Director::getInstance()->setContentScaleFactor(c.contentScale);
        const char* policy = "SHOW_ALL";
        int designW = kW;
        switch (c.fit) {
        case Fit::Same:
        case Fit::ShowAll: break;
        case Fit::NoBorder: policy = "NO_BORDER"; break;
        case Fit::ExactFit: policy = "EXACT_FIT"; break;
        case Fit::FixedHeight:
            policy = "FIXED_HEIGHT";
            designW = 300;
            break;
        }
        eval("local v = cc.Director:getInstance():getOpenGLView()\n"
             "v:setFrameSize(" + std::to_string(c.frameW) + ", " + std::to_string(c.frameH) + ")\n"
             "v:setDesignResolutionSize(" + std::to_string(designW) + ", 256, cc.ResolutionPolicy." + policy + ")");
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
    ASSERT_EQ("512 256", eval("local s = cc.Director:getInstance():getWinSize() return s.width .. ' ' .. s.height"));
    // The page turn starts from a touch handler, inside the touch's dispatch, as a menu's would.
    eval(std::string("back = ") + (c.backwards ? "true" : "false") + R"(
        A = cc.Director:getInstance():getRunningScene()
        local layer = cc.LayerColor:create(cc.c4b(255, 0, 0, 255))
        A:addChild(layer)
        local listener = cc.EventListenerTouchOneByOne:create()
        listener:registerScriptHandler(function() return true end, cc.Handler.EVENT_TOUCH_BEGAN)
        listener:registerScriptHandler(function()
            B = cc.Scene:create()
            B:addChild(cc.LayerColor:create(cc.c4b(0, 255, 0, 255)))
            cc.Director:getInstance():replaceScene(cc.TransitionPageTurn:create(2, B, back))
        end, cc.Handler.EVENT_TOUCH_ENDED)
        layer:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, layer))");
    drawFrames(1);
    intptr_t id = 1;
    float tx = float(c.frameW) / 2, ty = float(c.frameH) / 2;
    cocos2d::lastTouchTime = 0;  // a tap of an earlier test is long over
    view->handleTouchesBegin(1, &id, &tx, &ty);
    view->handleTouchesEnd(1, &id, &tx, &ty);
    ASSERT_EQ("true", eval("return tostring(B ~= nil)"));
    captured::drawFramesToScreenshot(view, c.frameW, c.frameH, c.frames,
                                     std::string(TULSK_BINARY_DIR) + "/lua_page_turn_" + c.name + ".png");
    // Forwards the old (red) scene is the page over the new one; backwards the new (green) one
    // turns back in over the old.
    const Viewport vp = viewportOf(c);
    const std::vector<Point2> page = pageVertices(vp, c.progress);
    const auto& px = view->getCapturedPixels();
    int checked[2] = {0, 0}, wrong = 0;
    // The frame's pixels the design fills, away from its edges (bars and cropped parts left out).
    const int x0 = std::max(2, int(std::ceil(vp.x)) + 2), x1 = std::min(c.frameW - 2, int(vp.x + kW * vp.scaleX) - 2);
    const int y0 = std::max(2, int(std::ceil(vp.y)) + 2), y1 = std::min(c.frameH - 2, int(vp.y + kH * vp.scaleY) - 2);
    for (int y = y0; y < y1; y += 3) {
        for (int x = x0; x < x1; x += 3) {
            const bool covered = pageCovers(page, x, y);
            // Pixels within two of the page's edge are left out: the rasteriser may round there.
            bool edge = false;
            for (int dy = -2; dy <= 2 && !edge; dy += 2)
                for (int dx = -2; dx <= 2 && !edge; dx += 2) edge = pageCovers(page, x + dx, y + dy) != covered;
            if (edge) continue;
            const bool pageRed = !c.backwards;
            const bool red = covered == pageRed;
            const captured::RGB got = captured::pixel(px, c.frameW, c.frameH, x, y);
            const bool ok = red ? (got.r > 200 && got.g < 60) : (got.g > 200 && got.r < 60);
            ++checked[covered ? 1 : 0];
            if (!ok && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", " << got.b
                              << "), the " << (covered ? "page" : "scene beneath") << " should show there";
        }
    }
    EXPECT_EQ(0, wrong);
    // Bars stay black: the page is drawn only where the design is shown.
    if (vp.x >= 4) {
        EXPECT_TRUE(captured::pixelNear(px, c.frameW, c.frameH, float(vp.x / 2), float(c.frameH / 2), 0, 0, 0, 12));
    }
    if (vp.y >= 4) {
        EXPECT_TRUE(captured::pixelNear(px, c.frameW, c.frameH, float(c.frameW / 2), float(vp.y / 2), 0, 0, 0, 12));
    }
    // Both the page and the scene beneath it fill a fair part of the frame.
    EXPECT_GT(checked[1], 500);
    EXPECT_GT(checked[0], 500);
    for (int i = 0; i < 130; ++i) cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ("true", eval("return tostring(cc.Director:getInstance():getRunningScene() == B)"));
}

INSTANTIATE_TEST_SUITE_P(Turns, LuaPageTurn, ::testing::ValuesIn(kTurns),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });
