/*
 * Drives the patch check scene frame by frame through the test director and checks what its label,
 * progress bar, alert and boot hook show for each value of the shared PatchCheckState. SetUp
 * clears the scene's process-wide state, stops it from starting the patch thread and replaces the
 * boot with a counter. Each test therefore writes the check state itself and then steps. TearDown
 * restores the thread flag and the boot. Two standalone tests also pin sizeString's byte
 * formatting and the particle progress bar's geometry.
 */
#include "scene_fixture.h"

#include "startup/ArchivesCheckScene.h"
#include "patch/PatchThread.h"

USING_NS_CC;

namespace {

class CheckSceneTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ArchivesCheckScene::resetProcessState();
        ArchivesCheckScene::setStartsThread(false);
        // Boots are counted instead of run, so a test can tell which frame the boot fires in and
        // that it fires once.
        ArchivesCheckScene::setBootFunction([this] { ++boots; });
        Scene* scene = ArchivesCheckScene::scene();
        director()->runWithScene(scene);
        // The layer is the scene's first child. dynamic_cast yields null for any other type, and
        // the first test asserts against that.
        layer = dynamic_cast<ArchivesCheckScene*>(scene->getChildren().at(0));
        step(3); // no elapsed time yet; enter; the (empty) splash sequence starts the check
    }
    void TearDown() override
    {
        ArchivesCheckScene::setBootFunction(nullptr);
        ArchivesCheckScene::setStartsThread(true);
        SceneTest::TearDown();
    }

    PatchCheckState& state() { return *layer->checkState(); }
    std::string text() { return layer->getLabel()->getString(); }

    ArchivesCheckScene* layer = nullptr;
    int boots = 0;
};

} // namespace

TEST(SizeString, Table)
{
    struct Case {
        long long bytes;
        const char* text;
    };
    // Up to 1048576 bytes the text is in K; one byte more gives whole M ("1M"). Zero and negative
    // sizes give an empty string. 5LL*1048576*1024 lies past 32-bit range and still prints
    // "5120M".
    const Case cases[] = {
        {1048576, "1024K"}, {1048577, "1M"}, {1024, "1.00K"}, {1025, "1K"}, {512, "0.50K"},
        {1, "0.00K"}, {0, ""}, {-5, ""}, {5LL * 1048576 * 1024, "5120M"},
    };
    char buffer[64];
    for (const auto& c : cases) {
        EXPECT_STREQ(c.text, sizeString(c.bytes, buffer)) << c.bytes;
    }
}

TEST_F(CheckSceneTest, StartsWithTheLoadingText)
{
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ("", text()) << "the first update shows the (empty) status";
    EXPECT_EQ(0, boots);
}

TEST_F(CheckSceneTest, TextsFollowTheCheckState)
{
    struct Row {
        const char* status;
        long long total, downloaded, toDownload;
        int count, index;
        const char* expected;
        float bar;
    };
    const Row rows[] = {
        {patch_status::kChecking, 0, 0, 0, 0, 0, "检查版本更新", 0.0f},
        {patch_status::kDownloading, 2048, 1024, 0, 0, 0, "下载更新文件 ... 50%(剩余1.00K)", 0.5f},
        {patch_status::kDownloading, 2097152, 1048576, 3145728, 2, 1, "下载更新文件(1/2) ... 50%(剩余4M)", 0.5f},
        {patch_status::kDownloading, 1000, 1000, 0, 0, 0, "下载更新文件 ... 100%", 1.0f},
        {patch_status::kChecking, 3, 1, 0, 0, 0, "检查版本更新 ... 33%(剩余0.00K)", 1.0f / 3},
        // A server that sends far more than it announced: the share is held at int's end.
        {patch_status::kDownloading, 1, 30000000000LL, 0, 0, 0, "下载更新文件 ... 2147483647%", 1.0f},
    };
    // A dialogState of 2 marks the download question as answered, so these rows exercise only the
    // status text and never raise the alert.
    state().dialogState = 2;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.expected);
        state().setStatus(r.status);
        state().setCounters(r.total, r.downloaded);
        state().toDownload = r.toDownload;
        state().count = r.count;
        state().index = r.index;
        step();
        EXPECT_EQ(r.expected, text());
        EXPECT_FLOAT_EQ(r.bar, layer->getProgressBar()->getPercent());
    }
}

TEST_F(CheckSceneTest, QuestionIsAskedOnceAndFreezesTheText)
{
    state().setStatus(patch_status::kChecking);
    state().toDownload = 1048577;
    // The first frame that sees bytes to download raises exactly one alert and sets dialogState to
    // 1. The label keeps its last text until the answer comes.
    step();
    auto waiting = platform::AlertViews::waiting();
    ASSERT_EQ(1u, waiting.size());
    EXPECT_EQ("更新需要下载1M，是否开始下载？", waiting[0].message);
    EXPECT_EQ("下载提示", waiting[0].title);
    EXPECT_EQ("确定", waiting[0].okText);
    EXPECT_EQ("取消", waiting[0].cancelText);
    EXPECT_EQ(1, state().dialogState.load());
    EXPECT_EQ("检查版本更新", text()) << "the frame that asks still shows the status";

    state().setStatus(patch_status::kDownloading);
    step(3);
    EXPECT_EQ("检查版本更新", text()) << "not refreshed while the question is open";
    EXPECT_EQ(1u, platform::AlertViews::shown().size());

    // After button 0 is pressed, two frames bring dialogState to 2, and the label follows the
    // status again.
    ASSERT_TRUE(platform::AlertViews::pressNewest(0));
    step(2);
    EXPECT_EQ(2, state().dialogState.load());
    EXPECT_EQ("下载更新文件", text());
}

TEST_F(CheckSceneTest, BootRunsInThe32ndFrameThatFindsTheCheckDone)
{
    // With the status finished and finish() called, the scene shows the finished text and a full
    // bar for 31 frames. It calls the boot on the next frame, and never again.
    state().setStatus(patch_status::kFinished);
    state().finish();
    for (int frame = 1; frame <= 31; ++frame) {
        step();
        ASSERT_EQ(0, boots) << "frame " << frame;
    }
    EXPECT_EQ("更新完成，正在进入游戏", text());
    EXPECT_FLOAT_EQ(1.0f, layer->getProgressBar()->getPercent());
    step();
    EXPECT_EQ(1, boots);
    step(40);
    EXPECT_EQ(1, boots) << "the boot runs once";
}

TEST_F(CheckSceneTest, CancelEndsTheProcess)
{
    EXPECT_EXIT(layer->onCancel(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CheckSceneTest, ProgressBarShowsFillAndGlowByPercent)
{
    struct Row {
        float percent;
        bool fill;
        bool glow;
    };
    const Row rows[] = {
        {0, false, false}, {0.02f, false, false}, {1.0f / 21, true, true}, {0.03f, false, true},
        {0.5f, true, true}, {0.99f, true, false}, {1.5f, true, false}, {-1, false, false},
    };
    // The fill shows at 1/21 but not at 0.03. The glow shows at 0.03 but not at 0.02 or 0.99.
    // Sizes use the percent clamped to 0..1: fill width is 840*p+80 and particle x is 840*p-10.
    ProgressBarWithParticle* bar = ProgressBarWithParticle::create();
    ASSERT_NE(nullptr, bar->fill);
    ASSERT_NE(nullptr, bar->particles);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.percent);
        bar->setPercent(r.percent, true);
        EXPECT_EQ(r.fill, bar->fill->isVisible());
        EXPECT_EQ(r.glow, bar->particles->isVisible());
        float clamped = std::min(1.0f, std::max(0.0f, r.percent));
        EXPECT_FLOAT_EQ(840 * clamped + 80, bar->fill->getContentSize().width);
        EXPECT_FLOAT_EQ(840 * clamped - 10, bar->particles->getPosition().x);
    }
}
