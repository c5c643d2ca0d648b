// cc.TransitionPageTurn drawn on the screen, checked against the page the engine's page-turn
// formula lays out: a design of 512 x 256 (so the grid's power-of-two picture is the window
// itself) shown on frames of several shapes under each resolution policy (bars beside or above
// the picture, a cropped picture, a stretched one), a red scene replaced by a green one over 2 s,
// started from a touch handler as a menu would. The frames are kept as "lua_page_turn_*.png" in
// the build folder.
#include <algorithm>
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

struct Point3 {
    double x, y, z;
};

// Where the director's perspective (60 degrees, the eye over the middle of a design of w x h
// points at height h / 1.1566) puts the point p of the design's space, in frame pixels of the
// viewport `vp`.
Point2 project(double w, double h, const Viewport& vp, const Point3& p)
{
    const double eye = h / 1.1566;
    const double pointsPerUnit = (h / 2.0) / std::tan(kPi / 6);
    const double s = pointsPerUnit / (eye - p.z);
    return {vp.x + (w / 2.0 + (p.x - w / 2.0) * s) * vp.scaleX, vp.y + (h / 2.0 + (p.y - h / 2.0) * s) * vp.scaleY};
}

Point2 onFrame(const Viewport& vp, double x, double y, double z) { return project(kW, kH, vp, {x, y, z}); }

// Where the page-turn formula moves the grid point (x, y) at progress `t` of the turn: the point
// rolls up a cone whose apex (0, ay) drops while its angle closes; past half a turn round the
// cone it stays on the axis; its height is a seventh of the roll's, and never under half a point.
Point3 turned(double x, double y, double t)
{
    const double tt = std::max(0.0, t - 0.25);
    const double ay = -100 - tt * tt * 500;
    const double theta = kPi / 2 - kPi / 2 * std::sqrt(t);
    const double sinTheta = std::sin(theta), cosTheta = std::cos(theta);
    const double R = std::sqrt(x * x + (y - ay) * (y - ay));
    const double r = R * sinTheta;
    const double beta = std::asin(x / R) / sinTheta;
    const double px = beta <= kPi ? r * std::sin(beta) : 0;
    const double py = R + ay - r * (1 - std::cos(beta)) * sinTheta;
    const double pz = std::max(0.5, r * (1 - std::cos(beta)) * cosTheta / 7);
    return {px, py, pz};
}

// The page's grid of 16 x 12 cells at progress `t` of the turn, in frame pixels.
std::vector<Point2> pageVertices(const Viewport& vp, double t)
{
    std::vector<Point2> out;
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 12; ++j) {
            const Point3 p = turned(i * kW / 16.0, j * kH / 12.0, t);
            out.push_back(onFrame(vp, p.x, p.y, p.z));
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
    case Fit::ShowAll:
        scaleX = scaleY = std::min(sx, sy);
        break;
    case Fit::NoBorder:
        scaleX = scaleY = std::max(sx, sy);
        break;
    case Fit::ExactFit:
        break;
    case Fit::FixedHeight:
        scaleX = sy;
        break;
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
        case Fit::ShowAll:
            break;
        case Fit::NoBorder:
            policy = "NO_BORDER";
            break;
        case Fit::ExactFit:
            policy = "EXACT_FIT";
            break;
        case Fit::FixedHeight:
            policy = "FIXED_HEIGHT";
            designW = 300;
            break;
        }
        eval(
            "local v = cc.Director:getInstance():getOpenGLView()\n"
            "v:setFrameSize(" +
            std::to_string(c.frameW) + ", " + std::to_string(c.frameH) +
            ")\n"
            "v:setDesignResolutionSize(" +
            std::to_string(designW) + ", 256, cc.ResolutionPolicy." + policy + ")");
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
    cocos2d::lastTouchTime = 0; // a tap of an earlier test is long over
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

// Designs of the common shapes, whose grid picture is a larger power-of-two square: the page's
// grid spans the square and the part beyond the design is clear, so the page's back, curled over,
// may carry nothing. Each frame pixel is held to the formula's mesh drawn as the engine draws it
// on the screen (cell by cell under the director's perspective, with the depth test and the
// page's polygon offset): the page's colour where a cell carrying the design won the depth test,
// the scene beneath elsewhere.
namespace {

struct WideCase {
    const char* name;
    int designW, designH;
    int frameW, frameH; // shown whole (SHOW_ALL), with bars where the shapes differ
    float contentScale;
    bool backwards;
    int frames;
    double progress;
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

const WideCase kWideTurns[] = {
    // 960 x 640 on a wider frame: bars beside; the grid spans 1024 x 1024 points.
    {"Design960ForwardHalfScale1", 960, 640, 1136, 640, 1, false, 62, 0.5},
    {"Design960BackwardHalfScale2", 960, 640, 1136, 640, 2, true, 62, 0.5},
    // 1136 x 640 on a narrower frame: bars above and below; the grid spans 2048 x 1024 points.
    {"Design1136ForwardThreeQuartersScale2", 1136, 640, 960, 640, 2, false, 92, 0.75},
    {"Design1136BackwardQuarterScale1", 1136, 640, 960, 640, 1, true, 92, 0.25},
    // Portrait 640 x 960: 12 x 16 cells over 1024 x 1024 points.
    {"Design640ForwardHalfScale1", 640, 960, 480, 640, 1, false, 62, 0.5},
};

int powerOfTwoAtLeast(double n)
{
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// What a frame pixel should show while the page turns; Either where the page's picture and its
// clear part lie so close in depth that the depth buffer's rounding decides.
enum class Shows { Beneath, Page, Either };

// Rasterises the formula's mesh at progress `t` into a frame-sized map of what each pixel shows,
// keeping the front-most (highest) cell where cells overlap.
std::vector<Shows> expectedFrame(const WideCase& c, const Viewport& vp, double t)
{
    const int cols = c.designW > c.designH ? 16 : 12, rows = c.designW > c.designH ? 12 : 16;
    // The grid's square in points: the power of two over the window's pixels, back in points.
    const double spanW = powerOfTwoAtLeast(c.designW * c.contentScale) / c.contentScale;
    const double spanH = powerOfTwoAtLeast(c.designH * c.contentScale) / c.contentScale;
    // A vertex's depth in the window (0 near, 1 far) and its nearness, 1 / (its distance from the
    // eye), run linearly over the frame, as do a picture point's coordinates times the nearness:
    // so the GL interpolates them.
    const double eye = c.designH / 1.1566, zNear = 10, zFar = eye + c.designH / 2.0;
    struct Vertex {
        Point2 onFrame;
        double depth, nearness;
        Point2 source; // the grid point, in design points, whose picture the vertex carries
    };
    std::vector<Vertex> v;
    for (int i = 0; i <= cols; ++i) {
        for (int j = 0; j <= rows; ++j) {
            const double x = i * spanW / cols, y = j * spanH / rows;
            const Point3 p = turned(x, y, t);
            const double distance = eye - p.z;
            const double depth = (zFar / (zFar - zNear)) * (1 - zNear / distance);
            v.push_back({project(c.designW, c.designH, vp, p), depth, 1 / distance, {x, y}});
        }
    }
    // The cells are drawn row by row from the bottom, each row from the left, over a depth
    // buffer cleared to 1, with the depth test "less or equal". A fragment that passes shows its
    // picture, or, from the clear part, leaves the colour drawn before it (but still takes the
    // depth). Depths closer than a few of the buffer's steps are left to its rounding.
    const double close = 8.0 / (1 << 24);
    const size_t pixels = size_t(c.frameW) * size_t(c.frameH);
    std::vector<double> nearest(pixels, 1.0);
    std::vector<Shows> shows(pixels, Shows::Beneath);
    std::vector<bool> rounding(pixels, false);
    auto fill = [&](const Vertex& a, const Vertex& b, const Vertex& d) {
        const double ux = b.onFrame.x - a.onFrame.x, uy = b.onFrame.y - a.onFrame.y;
        const double wx = d.onFrame.x - a.onFrame.x, wy = d.onFrame.y - a.onFrame.y;
        const double area = ux * wy - uy * wx;
        if (std::fabs(area) < 1e-9) return;
        // The page is drawn with a polygon offset of factor and units -20: each cell comes nearer
        // by 20 times its steepest depth change per pixel, and 20 of the depth buffer's steps.
        const double slopeX = ((b.depth - a.depth) * wy - (d.depth - a.depth) * uy) / area;
        const double slopeY = ((d.depth - a.depth) * ux - (b.depth - a.depth) * wx) / area;
        const double offset = -20 * std::max(std::fabs(slopeX), std::fabs(slopeY)) - 20.0 / (1 << 24);
        const int x0 = std::max(0, int(std::floor(std::min({a.onFrame.x, b.onFrame.x, d.onFrame.x}))));
        const int x1 = std::min(c.frameW - 1, int(std::ceil(std::max({a.onFrame.x, b.onFrame.x, d.onFrame.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.onFrame.y, b.onFrame.y, d.onFrame.y}))));
        const int y1 = std::min(c.frameH - 1, int(std::ceil(std::max({a.onFrame.y, b.onFrame.y, d.onFrame.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5 - a.onFrame.x, py = y + 0.5 - a.onFrame.y;
                // Barycentric weights of b and d; the pixel's centre is inside when all three are.
                const double wb = (px * wy - py * wx) / area;
                const double wd = (ux * py - uy * px) / area;
                const double wa = 1 - wb - wd;
                if (wa < 0 || wb < 0 || wd < 0) continue;
                const double depth = wa * a.depth + wb * b.depth + wd * d.depth + offset;
                const double nearness = wa * a.nearness + wb * b.nearness + wd * d.nearness;
                const double sx =
                    (wa * a.source.x * a.nearness + wb * b.source.x * b.nearness + wd * d.source.x * d.nearness) /
                    nearness;
                const double sy =
                    (wa * a.source.y * a.nearness + wb * b.source.y * b.nearness + wd * d.source.y * d.nearness) /
                    nearness;
                const size_t k = size_t(y) * size_t(c.frameW) + size_t(x);
                if (std::fabs(depth - nearest[k]) < close) rounding[k] = true;
                if (depth > nearest[k]) continue;
                nearest[k] = depth;
                if (sx < c.designW && sy < c.designH) shows[k] = Shows::Page;
            }
        }
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            const Vertex& a = v[size_t(i * (rows + 1) + j)];
            const Vertex& b = v[size_t((i + 1) * (rows + 1) + j)];
            const Vertex& cc = v[size_t((i + 1) * (rows + 1) + j + 1)];
            const Vertex& d = v[size_t(i * (rows + 1) + j + 1)];
            fill(a, b, d);
            fill(b, cc, d);
        }
    }
    for (size_t k = 0; k < pixels; ++k)
        if (rounding[k]) shows[k] = Shows::Either;
    return shows;
}

class LuaPageTurnWideGrid : public LuaOffscreenTest, public ::testing::WithParamInterface<WideCase> {
protected:
    void SetUp() override
    {
        LuaOffscreenTest::SetUp();
        if (!view) return;
        const WideCase& c = GetParam();
        cocos2d::Director::getInstance()->setContentScaleFactor(c.contentScale);
        eval(
            "local v = cc.Director:getInstance():getOpenGLView()\n"
            "v:setFrameSize(" +
            std::to_string(c.frameW) + ", " + std::to_string(c.frameH) +
            ")\n"
            "v:setDesignResolutionSize(" +
            std::to_string(c.designW) + ", " + std::to_string(c.designH) + ", cc.ResolutionPolicy.SHOW_ALL)");
    }
    void TearDown() override
    {
        cocos2d::Director::getInstance()->setContentScaleFactor(1.0f);
        LuaOffscreenTest::TearDown();
    }
};

} // namespace

TEST_P(LuaPageTurnWideGrid, TheTurningPageShowsWhatTheFormulasFrontCellCarries)
{
    const WideCase& c = GetParam();
    eval(std::string("back = ") + (c.backwards ? "true" : "false") + R"(
        A = cc.Director:getInstance():getRunningScene()
        A:addChild(cc.LayerColor:create(cc.c4b(255, 0, 0, 255)))
        B = cc.Scene:create()
        B:addChild(cc.LayerColor:create(cc.c4b(0, 255, 0, 255)))
        cc.Director:getInstance():replaceScene(cc.TransitionPageTurn:create(2, B, back)))");
    captured::drawFramesToScreenshot(view, c.frameW, c.frameH, c.frames,
                                     std::string(TULSK_BINARY_DIR) + "/lua_page_turn_" + c.name + ".png");
    const double scale = std::min(double(c.frameW) / c.designW, double(c.frameH) / c.designH);
    const Viewport vp{(c.frameW - c.designW * scale) / 2, (c.frameH - c.designH * scale) / 2, scale, scale};
    const std::vector<Shows> shows = expectedFrame(c, vp, c.progress);
    auto at = [&](int x, int y) { return shows[size_t(y) * size_t(c.frameW) + size_t(x)]; };
    const auto& px = view->getCapturedPixels();
    const int x0 = int(std::ceil(vp.x)) + 2, x1 = int(vp.x + c.designW * scale) - 2;
    const int y0 = int(std::ceil(vp.y)) + 2, y1 = int(vp.y + c.designH * scale) - 2;
    int checked[2] = {0, 0}, wrong = 0;
    for (int y = y0; y < y1; y += 3) {
        for (int x = x0; x < x1; x += 3) {
            const Shows expected = at(x, y);
            if (expected == Shows::Either) continue;
            // Pixels within two of a change are left out: the rasteriser may round there.
            bool edge = false;
            for (int dy = -2; dy <= 2 && !edge; dy += 2)
                for (int dx = -2; dx <= 2 && !edge; dx += 2) edge = at(x + dx, y + dy) != expected;
            if (edge) continue;
            // Forwards the old (red) scene is the page; backwards the new (green) one.
            const bool red = (expected == Shows::Page) != c.backwards;
            const captured::RGB got = captured::pixel(px, c.frameW, c.frameH, x, y);
            const bool ok = red ? (got.r > 200 && got.g < 60) : (got.g > 200 && got.r < 60);
            ++checked[expected == Shows::Page ? 1 : 0];
            if (!ok && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", " << got.b
                              << "), the " << (expected == Shows::Page ? "page" : "scene beneath")
                              << " should show there";
        }
    }
    EXPECT_EQ(0, wrong);
    EXPECT_GT(checked[1], 500);
    EXPECT_GT(checked[0], 500);
}

INSTANTIATE_TEST_SUITE_P(Turns, LuaPageTurnWideGrid, ::testing::ValuesIn(kWideTurns),
                         [](const ::testing::TestParamInfo<WideCase>& info) { return std::string(info.param.name); });
