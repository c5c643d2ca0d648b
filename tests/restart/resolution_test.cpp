/*
 * Checks how the headless director's view maps frame pixels onto the 1280 x 768 design area when
 * the fixture gives it a visible rectangle of 960 x 640 at (160, 64). The shape test rebuilds the
 * director for each frame with makeDirector, then reads scale, viewport and visible rectangle from
 * the view and the director. The other tests change the design size again on the same view, so
 * each depends on the state left by the fixture's SetUp or by its own earlier calls.
 */
#include "restart_fixture.h"

using namespace cocos2d;

namespace {
// One frame shape, with the scale, the viewport in frame pixels, and the visible size and origin
// in design units that the view must report for it.
struct ResolutionCase {
    const char* name;
    Size frame;
    float scale;
    Rect viewport;
    Size visibleSize;
    Vec2 visibleOrigin;
};

// Compares each component within 1e-3, since viewports derived from a non-integer scale are not
// exact in float.
void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}
} // namespace

TEST_F(DirectorTest, VisibleRectangleFitsEveryFrameShape)
{
    // Frame 2048 x 1536 against visible 960 x 640: 2048 / 960 is about 2.133 and 1536 / 640 is
    // 2.4, so the smaller ratio wins. The visible width fills the frame, 1536 / s = 720 design
    // units show vertically, and centring puts origin y at 64 - (720 - 640) / 2 = 24.
    const float s = 2048.0f / 960.0f;
    // For 1136 x 640 the scale is 1, because 640 / 640 is below 1136 / 960. The 176 extra pixels
    // widen the visible area to 1136 and move its origin to 160 - 88 = 72, and the viewport starts
    // at 88 - 160 = -72 so that design x 160 lands at frame x 88.
    const ResolutionCase cases[] = {
        {"1136x640", Size(1136, 640), 1.0f, Rect(-72, -64, 1280, 768), Size(1136, 640), Vec2(72, 64)},
        {"2048x1536", Size(2048, 1536), s,
         Rect((2048 - 960 * s) * 0.5f - s * 160, (1536 - 640 * s) * 0.5f - s * 64, 1280 * s, 768 * s),
         Size(960, 720), Vec2(160, 24)},
        {"960x640", Size(960, 640), 1.0f, Rect(-160, -64, 1280, 768), Size(960, 640), Vec2(160, 64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // makeDirector builds the director for this frame, then applies the design size together
        // with the visible rectangle.
        makeDirector(c.frame);
        EXPECT_FLOAT_EQ(view()->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view()->getScaleY(), c.scale);
        expectRect(view()->getViewPortRect(), c.viewport);
        // The visible-rectangle form of the call reports NO_BORDER, and the design and window
        // sizes stay 1280 x 768 whatever the frame is.
        EXPECT_EQ(view()->getResolutionPolicy(), ResolutionPolicy::NO_BORDER);
        EXPECT_EQ(view()->getDesignResolutionSize(), Size(1280, 768));
        EXPECT_NEAR(director()->getVisibleSize().width, c.visibleSize.width, 1e-3);
        EXPECT_NEAR(director()->getVisibleSize().height, c.visibleSize.height, 1e-3);
        EXPECT_NEAR(director()->getVisibleOrigin().x, c.visibleOrigin.x, 1e-3);
        EXPECT_NEAR(director()->getVisibleOrigin().y, c.visibleOrigin.y, 1e-3);
        EXPECT_EQ(director()->getWinSize(), Size(1280, 768));
    }
}

TEST_F(DirectorTest, TouchesMapThroughTheVisibleRectangle)
{
    // Frame pixel (0, 0), top left, is the visible area's top-left corner in the design area.
    auto* scene = Scene::create();
    director()->runWithScene(scene);
    step();
    Vec2 seen(-1, -1);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        seen = t->getLocation();
        return true;
    };
    // A fixed priority of -1 lets the listener see the touch even though the scene has no nodes to
    // attach it to.
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    intptr_t id = 1;
    float x = 0, y = 0;
    view()->handleTouchesBegin(1, &id, &x, &y);
    view()->handleTouchesEnd(1, &id, &x, &y);
    // Frame y grows downward and design y grows upward, so frame y 0 is the visible top edge:
    // origin y 64 plus visible height 640 gives 704, which is 768 - 64.
    EXPECT_NEAR(seen.x, 72, 1e-3);
    EXPECT_NEAR(seen.y, 768 - 64, 1e-3);
}

TEST_F(DirectorTest, UnusableSizesChangeNothing)
{
    // Each case pairs a design size and a visible rectangle in which one side is zero or negative,
    // and every case must leave the SHOW_ALL state set just before it untouched.
    const struct {
        Size design;
        Rect visible;
    } cases[] = {
        {Size(0, 768), Rect(0, 0, 960, 640)},
        {Size(1280, 0), Rect(0, 0, 960, 640)},
        {Size(0, 0), Rect(0, 0, 960, 640)},
        // No visible area: there is no scale to fit it.
        {Size(1024, 768), Rect(0, 0, 0, 640)},
        {Size(1024, 768), Rect(0, 0, 960, -1)},
    };
    // A known SHOW_ALL state to compare against; its viewport and scale are captured once and must
    // survive every rejected call.
    view()->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    const Rect showAllViewport = view()->getViewPortRect();
    const float showAllScale = view()->getScaleX();
    for (const auto& c : cases) {
        view()->setDesignResolutionSize(c.design, c.visible);
        EXPECT_EQ(view()->getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
        EXPECT_EQ(view()->getDesignResolutionSize(), Size(960, 640));
        EXPECT_FLOAT_EQ(view()->getScaleX(), showAllScale);
        expectRect(view()->getViewPortRect(), showAllViewport);
    }
}

TEST_F(DirectorTest, FixedViewportKeepsScaleAndViewport)
{
    // Pins the enum's numeric values, so a reordering of ResolutionPolicy fails here.
    EXPECT_EQ(static_cast<int>(ResolutionPolicy::FIXED_VIEWPORT), 6);
    EXPECT_EQ(static_cast<int>(ResolutionPolicy::UNKNOWN), 5);
    EXPECT_EQ(static_cast<int>(ResolutionPolicy::NO_BORDER), 1);

    const Rect viewport = view()->getViewPortRect();
    // FIXED_VIEWPORT takes the new design size but keeps the scale of 1 and the viewport from the
    // fixture's set-up on the 1136 x 640 frame.
    view()->setDesignResolutionSize(960, 640, ResolutionPolicy::FIXED_VIEWPORT);
    EXPECT_EQ(view()->getResolutionPolicy(), ResolutionPolicy::FIXED_VIEWPORT);
    EXPECT_EQ(view()->getDesignResolutionSize(), Size(960, 640));
    EXPECT_FLOAT_EQ(view()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(view()->getScaleY(), 1.0f);
    expectRect(view()->getViewPortRect(), viewport);
    // The window keeps the size of the design area that the viewport was made for.
    EXPECT_EQ(director()->getWinSize(), Size(1280, 768));
    // Visible: the viewport in design units; origin: none.
    EXPECT_EQ(director()->getVisibleSize(), Size(1280, 768));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);

    // On a scaled frame the visible size divides by the scale.
    makeDirector(Size(2048, 1536));
    // The design size of 100 x 100 plays no part: the visible size is the viewport 1280 s x 768 s
    // divided by s = 2048 / 960, which gives 1280 x 768.
    view()->setDesignResolutionSize(100, 100, ResolutionPolicy::FIXED_VIEWPORT);
    EXPECT_NEAR(director()->getVisibleSize().width, 1280, 1e-3);
    EXPECT_NEAR(director()->getVisibleSize().height, 768, 1e-3);
    EXPECT_FLOAT_EQ(view()->getScaleX(), 2048.0f / 960.0f);

    // Another policy afterwards computes again as the engine does.
    view()->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    // EXACT_FIT scales each axis on its own, 2048 / 1024 and 1536 / 768, both 2 here, so the
    // viewport covers the whole frame.
    EXPECT_FLOAT_EQ(view()->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(view()->getScaleY(), 2.0f);
    expectRect(view()->getViewPortRect(), Rect(0, 0, 2048, 1536));
    EXPECT_EQ(director()->getWinSize(), Size(1024, 768));
}
