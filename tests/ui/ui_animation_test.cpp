// UI animations of the editor's files played on the engine's scheduler and action manager: the
// values at given times, the end callback, loops, stopping, and the easing curves of key frames.
#include "cocostudio/DataReaderLimits.h"
#include "ui_file_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;
using namespace cocostudio;

namespace {

class UiAnimationTest : public UiFileTest {
protected:
    void SetUp() override
    {
        UiFileTest::SetUp();
        root = load("animation.json");
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        step();
        star = Helper::seekWidgetByName(root, "star");
        bar = Helper::seekWidgetByName(root, "bar");
        ASSERT_NE(star, nullptr);
        ASSERT_NE(bar, nullptr);
    }

    CallFunc* counter(int* count)
    {
        return CallFunc::create([count] { ++*count; });
    }

    Widget* root = nullptr;
    Widget* star = nullptr;
    Widget* bar = nullptr;
};

} // namespace

TEST_F(UiAnimationTest, FramesCarryTheWidgetsOverTime)
{
    EXPECT_EQ(root->getContentSize(), Size(480, 320)) << "a root panel of no size takes the design size";
    ActionObject* action = ActionManagerEx::getInstance()->getActionByName("animation.json", "Animation0");
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->getLoop());
    EXPECT_FLOAT_EQ(action->getUnitTime(), 0.1f);
    EXPECT_FLOAT_EQ(action->getTotalTime(), 1.0f);

    star->setPosition(Vec2(5, 5));
    ASSERT_EQ(ActionManagerEx::getInstance()->playActionByName("animation.json", "Animation0"), action);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(star->getPosition(), Vec2(100, 100)) << "play starts from the first frame at once";

    // The first tick after play has no elapsed time; 30 more make half a second of the 1 s frames.
    step(31);
    EXPECT_NEAR(star->getPositionX(), 200, 0.01);
    EXPECT_NEAR(star->getScaleX(), 1.5, 1e-4);
    EXPECT_NEAR(star->getRotation(), 45, 0.01);
    EXPECT_NEAR(star->getOpacity(), 155, 1);
    EXPECT_NEAR(star->getColor().g, 127, 1);
    EXPECT_EQ(star->getColor().r, 255);
    // The bar's first key frame is frame 5; its move runs quadratically eased in from the start.
    EXPECT_NEAR(bar->getPositionY(), 40 + 200 * 0.25, 0.05);

    step(40);
    EXPECT_EQ(star->getPosition(), Vec2(300, 100));
    EXPECT_FLOAT_EQ(star->getScaleY(), 2);
    EXPECT_FLOAT_EQ(star->getRotation(), 90);
    EXPECT_EQ(star->getOpacity(), 55);
    EXPECT_EQ(star->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(bar->getPosition(), Vec2(240, 240));
    step();
    EXPECT_FALSE(action->isPlaying()) << "a non-looping animation ends";

    // Seeking puts the widgets at the values of that time.
    action->updateToFrameByTime(0.5f);
    EXPECT_NEAR(star->getPositionX(), 200, 0.01);
    EXPECT_NEAR(star->getRotation(), 45, 0.01);
}

TEST_F(UiAnimationTest, FinishingCallbackRunsOnceAtTheEnd)
{
    int finished = 0;
    ActionObject* action =
        ActionManagerEx::getInstance()->playActionByName("animation.json", "Animation0", counter(&finished));
    ASSERT_NE(action, nullptr);
    step(55);
    EXPECT_EQ(finished, 0);
    step(10);
    EXPECT_EQ(finished, 1);
    step(30);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(star->getPosition(), Vec2(300, 100));
}

TEST_F(UiAnimationTest, LoopingAnimationRepeatsUntilStopped)
{
    int loops = 0;
    ActionObject* blink = ActionManagerEx::getInstance()->playActionByName("animation.json", "Blink", counter(&loops));
    ASSERT_NE(blink, nullptr);
    EXPECT_TRUE(blink->getLoop());
    // Four frames of 0.05 s: one pass takes 0.2 s (12 ticks and the tick that notices the end).
    step(7);
    EXPECT_LT(star->getOpacity(), 200);
    step(60);
    EXPECT_GE(loops, 3);
    EXPECT_TRUE(blink->isPlaying());

    ASSERT_EQ(ActionManagerEx::getInstance()->stopActionByName("animation.json", "Blink"), blink);
    int frozen = loops;
    GLubyte opacity = star->getOpacity();
    step(30);
    EXPECT_EQ(loops, frozen);
    EXPECT_EQ(star->getOpacity(), opacity);
    EXPECT_FALSE(blink->isPlaying());
}

TEST_F(UiAnimationTest, NamesAreLookedUpByFileNameWithoutItsFolder)
{
    ActionManagerEx* manager = ActionManagerEx::getInstance();
    EXPECT_NE(manager->getActionByName("some/folder/animation.json", "Animation0"), nullptr);
    EXPECT_EQ(manager->getActionByName("animation.json", "Nope"), nullptr);
    EXPECT_EQ(manager->getActionByName("other.json", "Animation0"), nullptr);
    EXPECT_EQ(manager->playActionByName("animation.json", "Nope"), nullptr);
    EXPECT_EQ(manager->stopActionByName("other.json", "Blink"), nullptr);
    EXPECT_EQ(manager->getActionByName("animation.json", nullptr), nullptr);
}

TEST_F(UiAnimationTest, ReloadedFileDrivesItsNewestTreeAndReleasingIsSafe)
{
    Widget* second = load("animation.json");
    ASSERT_NE(second, nullptr);
    scene->addChild(second);
    Widget* secondStar = Helper::seekWidgetByName(second, "star");
    ActionManagerEx::getInstance()->playActionByName("animation.json", "Animation0");
    step(70);
    EXPECT_EQ(secondStar->getPosition(), Vec2(300, 100));
    EXPECT_EQ(star->getPosition(), Vec2(100, 100)) << "the first tree is left alone";

    // Trees removed while their animation plays, then the animations released: nothing dangles.
    ActionManagerEx::getInstance()->playActionByName("animation.json", "Blink");
    root->removeFromParent();
    second->removeFromParent();
    step(5);
    ActionManagerEx::getInstance()->releaseActions();
    step(5);
    EXPECT_EQ(ActionManagerEx::getInstance()->getActionByName("animation.json", "Blink"), nullptr);
}

TEST_F(UiAnimationTest, EasingTypesShapeTheProgress)
{
    struct Case {
        int easing;
        std::vector<float> parameters;
        float xAtHalf;  // of a move from 0 to 100
    };
    const Case cases[] = {
        {0, {}, 50},       // linear
        {4, {}, 25},       // quadratic in
        {5, {}, 75},       // quadratic out
        {7, {}, 12.5f},    // cubic in
        {8, {}, 87.5f},    // cubic out
        {2, {}, 70.7107f}, // sine out
        {-1, {0, 0, 1, 1}, 50},  // a Bezier whose control values make it straight
        {-1, {0.5f}, 50},  // a Bezier without its four values is left linear
        {99, {}, 50},      // unknown: linear
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        auto* frame = new ActionMoveFrame();
        frame->autorelease();
        frame->setPosition(Vec2(100, 0));
        frame->setEasingType(c.easing);
        frame->setEasingParameter(c.parameters);
        ActionInterval* action = frame->getAction(1.0f);
        ASSERT_NE(action, nullptr);
        action->startWithTarget(node);
        action->update(0.5f);
        EXPECT_NEAR(node->getPositionX(), c.xAtHalf, 0.01) << "easing " << c.easing;
        action->update(1.0f);
        EXPECT_NEAR(node->getPositionX(), 100, 0.01) << "easing " << c.easing;
    }
    // A rotation frame after another turns by the difference of the two angles.
    Node* node = Node::create();
    auto* from = new ActionRotationFrame();
    from->autorelease();
    from->setRotation(10);
    auto* to = new ActionRotationFrame();
    to->autorelease();
    to->setRotation(350);
    node->setRotation(10);
    ActionInterval* turn = to->getAction(1.0f, from);
    turn->startWithTarget(node);
    turn->update(0.5f);
    EXPECT_NEAR(node->getRotation(), 180, 0.01);
}

TEST_F(UiAnimationTest, AnimationsAreBuiltByHandToo)
{
    auto frame = [](int index, float x) {
        auto* f = new ActionMoveFrame();
        f->autorelease();
        f->setFrameIndex(index);
        f->setPosition(Vec2(x, 50));
        return f;
    };
    auto* node = new ActionNode();
    node->autorelease();
    node->addFrame(frame(2, 0));
    node->addFrame(frame(12, 100));
    ActionMoveFrame* stray = frame(20, 500);
    stray->setFrameType(42);  // names no property: refused, not stored out of bounds
    node->addFrame(stray);
    node->insertFrame(7, stray);
    node->deleteFrame(stray);
    EXPECT_EQ(node->getFirstFrameIndex(), 2);
    EXPECT_EQ(node->getLastFrameIndex(), 12);
    node->setObject(bar);

    auto* action = new ActionObject();  // held by the test, as ActionManagerEx holds the files' ones
    action->setUnitTime(0.05f);
    action->addActionNode(node);
    action->play();
    EXPECT_EQ(bar->getPosition(), Vec2(0, 50));
    step(16);  // half of the 0.5 s between the two frames
    EXPECT_NEAR(bar->getPositionX(), 50, 0.01);
    step(20);
    EXPECT_EQ(bar->getPosition(), Vec2(100, 50));
    action->removeActionNode(node);
    action->play();
    EXPECT_EQ(bar->getPosition(), Vec2(100, 50)) << "a removed node is no longer animated";
    action->release();
}

// Frame numbers past what the spans between frames can hold in int (2147483647 after -5) are kept
// within the bound the armature reader keeps its frame numbers in, from a file or set by hand.
TEST_F(UiAnimationTest, FrameNumbersAreKeptWithinTheBound)
{
    std::string text = fixtureText("animation.json");
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("\"frameid\": 5,", "\"frameid\": -5,");
    replace("\"frameid\": 15,", "\"frameid\": 2147483647,");
    dir.write("far.json", text);
    Widget* far = GUIReader::getInstance()->widgetFromJsonFile("far.json");
    ASSERT_NE(far, nullptr);
    scene->addChild(far);
    ActionObject* action = ActionManagerEx::getInstance()->getActionByName("far.json", "Animation0");
    ASSERT_NE(action, nullptr);
    EXPECT_FLOAT_EQ(action->getTotalTime(), float(datareader::kMaxFrames + 5) * 0.1f);
    ActionManagerEx::getInstance()->playActionByName("far.json", "Animation0");
    step(3);
    EXPECT_TRUE(action->isPlaying());
    ActionManagerEx::getInstance()->stopActionByName("far.json", "Animation0");

    struct Case {
        int set;
        int kept;
    } cases[] = {{2147483647, datareader::kMaxFrames},
                 {-2147483647 - 1, -datareader::kMaxFrames},
                 {-5, -5},
                 {datareader::kMaxFrames, datareader::kMaxFrames}};
    for (const Case& c : cases) {
        auto* frame = new ActionMoveFrame();
        frame->setFrameIndex(c.set);
        EXPECT_EQ(frame->getFrameIndex(), c.kept) << c.set;
        frame->release();
    }
}
