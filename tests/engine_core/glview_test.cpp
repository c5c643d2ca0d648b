/*
 * Checks the null GLView's design-resolution arithmetic and how its raw touch entry points map,
 * limit and filter input. Each resolution case installs a fresh null view on the director and
 * compares scale, viewport, visible area and window size. The touch tests register a counting
 * fixed-priority listener and feed arrays of pointer ids and coordinates straight into the view.
 */
#include "engine_fixture.h"

using namespace cocos2d;

namespace {
// Registers a one-by-one touch listener that counts the touches it is given and claims them.
void countTouchBegins(int* began)
{
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [began](Touch*, Event*) {
        ++*began;
        return true;
    };
    // A fixed priority needs no node, so the listener hears every touch whatever the scene holds.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
}
} // namespace

TEST_F(EngineTest, DesignResolutionPolicies)
{
    // SHOW_ALL fits 960 × 640 into 1136 × 640 at scale min(1136/960, 640/640) = 1 and centres it
    // with (1136 − 960) / 2 = 88 pixels a side; NO_BORDER takes max(1136/1280, 640/768) = 0.8875,
    // so the viewport is 768 × 0.8875 = 681.6 high at y = (640 − 681.6) / 2 = −20.8, and 640 /
    // 0.8875 ≈ 721.13 design units show, starting (768 − 721.13) / 2 ≈ 23.44 up.
    struct Case {
        ResolutionPolicy policy;
        Size frame;
        Size design;
        float scaleX, scaleY;
        Rect viewport;
        Size visibleSize;
        Vec2 visibleOrigin;
        Size winSize;
    } cases[] = {
        {ResolutionPolicy::EXACT_FIT, {1136, 640}, {960, 640}, 1136.f / 960, 1, {0, 0, 1136, 640}, {960, 640}, {0, 0},
         {960, 640}},
        {ResolutionPolicy::SHOW_ALL, {1136, 640}, {960, 640}, 1, 1, {88, 0, 960, 640}, {960, 640}, {0, 0},
         {960, 640}},
        {ResolutionPolicy::NO_BORDER, {1136, 640}, {1280, 768}, 0.8875f, 0.8875f,
         {0, -20.8f, 1136, 681.6f}, {1280, 721.12676f}, {0, 23.43662f}, {1280, 768}},
        {ResolutionPolicy::FIXED_HEIGHT, {1136, 640}, {960, 320}, 2, 2, {0, 0, 1136, 640}, {568, 320}, {0, 0},
         {568, 320}},
        {ResolutionPolicy::FIXED_WIDTH, {1136, 640}, {568, 100}, 2, 2, {0, 0, 1136, 640}, {568, 320}, {0, 0},
         {568, 320}},
        {ResolutionPolicy::UNKNOWN, {1000, 500}, {500, 500}, 2, 1, {0, 0, 1000, 500}, {500, 500}, {0, 0},
         {500, 500}},
    };
    // FIXED_HEIGHT keeps the design height, scale 640/320 = 2, and widens the design to 1136/2 =
    // 568; FIXED_WIDTH keeps 568 and sets the height to 640/2 = 320; UNKNOWN scales each axis on
    // its own, 1000/500 = 2 and 500/500 = 1.
    for (const auto& c : cases) {
        // A fresh view for each case, so no state carries over from the previous policy.
        auto* view = GLView::createNull("t", c.frame);
        director()->setOpenGLView(view);
        view->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        SCOPED_TRACE(static_cast<int>(c.policy));
        EXPECT_NEAR(c.scaleX, view->getScaleX(), 1e-4);
        EXPECT_NEAR(c.scaleY, view->getScaleY(), 1e-4);
        EXPECT_NEAR(c.viewport.origin.x, view->getViewPortRect().origin.x, 1e-2);
        EXPECT_NEAR(c.viewport.origin.y, view->getViewPortRect().origin.y, 1e-2);
        EXPECT_NEAR(c.viewport.size.width, view->getViewPortRect().size.width, 1e-2);
        EXPECT_NEAR(c.viewport.size.height, view->getViewPortRect().size.height, 1e-2);
        EXPECT_NEAR(c.visibleSize.width, director()->getVisibleSize().width, 1e-2);
        EXPECT_NEAR(c.visibleSize.height, director()->getVisibleSize().height, 1e-2);
        EXPECT_NEAR(c.visibleOrigin.x, director()->getVisibleOrigin().x, 1e-2);
        EXPECT_NEAR(c.visibleOrigin.y, director()->getVisibleOrigin().y, 1e-2);
        // The window size is the design size as the policy left it, which differs from the
        // requested design for the fixed policies.
        EXPECT_EQ(c.winSize, director()->getWinSize());
    }
}

TEST_F(EngineTest, ZeroDesignSizeChangesNothing)
{
    auto* view = director()->getOpenGLView();
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
    // A zero width is rejected: the earlier policy, size and scale stay.
    view->setDesignResolutionSize(0, 320, ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(ResolutionPolicy::SHOW_ALL, view->getResolutionPolicy());
    EXPECT_EQ(Size(480, 320), view->getDesignResolutionSize());
    // Scale 2 comes from the fixture's 960-pixel-wide frame over the 480 design width.
    EXPECT_FLOAT_EQ(2, view->getScaleX());
}

TEST_F(EngineTest, TouchesAreMappedThroughTheViewport)
{
    auto* view = GLView::createNull("t", Size(1136, 640));
    director()->setOpenGLView(view);
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);  // 88-pixel borders left and right
    runScene();
    Vec2 at;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        at = t->getLocation();
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    intptr_t id = 7;
    float x = 88, y = 640;
    view->handleTouchesBegin(1, &id, &x, &y);
    // Pixel (88, 640) is the viewport's left edge at the bottom of the frame, since y counts down
    // from the top, so it maps to design (0, 0).
    EXPECT_EQ(Vec2(0, 0), at);
    view->handleTouchesCancel(1, &id, &x, &y);
}

TEST_F(EngineTest, TooManyTouchesAreIgnored)
{
    runScene();
    int began = 0;
    countTouchBegins(&began);
    std::vector<intptr_t> ids;
    std::vector<float> xs, ys;
    // Three more pointers than there are touch slots, all in a single begin call.
    for (int i = 0; i < EventTouch::MAX_TOUCHES + 3; ++i) {
        ids.push_back(i + 1);
        xs.push_back(i);
        ys.push_back(i);
    }
    auto* view = director()->getOpenGLView();
    view->handleTouchesBegin(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    // Only MAX_TOUCHES pointers get a slot; the rest are dropped, not queued.
    EXPECT_EQ(EventTouch::MAX_TOUCHES, began);
    view->handleTouchesEnd(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    // Slots are free again.
    view->handleTouchesBegin(1, ids.data(), xs.data(), ys.data());
    EXPECT_EQ(EventTouch::MAX_TOUCHES + 1, began);
    view->handleTouchesEnd(1, ids.data(), xs.data(), ys.data());
}

TEST_F(EngineTest, EmptyOrMissingTouchArraysAreIgnored)
{
    runScene();
    int began = 0;
    countTouchBegins(&began);
    auto* view = director()->getOpenGLView();
    intptr_t id = 1;
    float x = 0, y = 0;
    // A zero or negative count is ignored before any slot is taken.
    view->handleTouchesBegin(0, &id, &x, &y);
    view->handleTouchesBegin(-3, &id, &x, &y);
    // A null id or coordinate array makes the call do nothing.
    view->handleTouchesBegin(1, nullptr, &x, &y);
    view->handleTouchesMove(1, &id, nullptr, &y);
    view->handleTouchesEnd(1, &id, &x, nullptr);
    view->handleTouchesCancel(1, &id, &x, &y);  // never began: nothing
    EXPECT_EQ(0, began);
}
