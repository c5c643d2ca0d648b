/*
 * Checks the dialog functions MessageBox2 and MessageBox against the AlertViews recorder on a
 * display with no GL, where dialogs are only recorded and never drawn. A test shows dialogs,
 * presses buttons by id or on the newest waiting dialog, and then advances frames with step().
 * Pressing removes the dialog from waiting() at once, but its callback runs only on a later frame,
 * on the main thread. The TULSK_DIALOG_ANSWER variable makes the next frame press automatically. A
 * dialog that is waiting keeps working across resetWithScene.
 */
#include <cstdlib>
#include <thread>

#include "AlertView.h"
#include "engine_changes/MessageBox2.h"
#include "restart_fixture.h"

using namespace cocos2d;
using platform::AlertViews;
using platform::ShownAlert;

namespace {
// Dialogs on the null display: the recorder.
class DialogTest : public DirectorTest {
protected:
    // The variable is unset before anything shows a dialog, so a value left in the environment
    // cannot answer one. clear() keeps records from earlier tests out of the counts from shown()
    // and waiting().
    void SetUp() override
    {
        unsetenv("TULSK_DIALOG_ANSWER");
        DirectorTest::SetUp();
        AlertViews::install();
        AlertViews::clear();
        // A running scene and one step are needed before dialogs, because callbacks are delivered
        // by later frames.
        director()->runWithScene(Scene::create());
        step();
    }
    void TearDown() override
    {
        AlertViews::clear();
        // Unset again, because the environment tests set the variable for the whole process.
        unsetenv("TULSK_DIALOG_ANSWER");
        DirectorTest::TearDown();
    }

    // Shows a dialog whose callbacks write into j.
    void show(const char* message = "消息", const char* title = "标题", const char* ok = "重新登录",
              const char* cancel = "退出")
    {
        MessageBox2(message, title, ok, cancel, [this] { answered("ok"); }, [this] { answered("cancel"); });
    }
    void answered(const char* which)
    {
        j.add(which);
        // Every callback must run on the thread that built the fixture, even though it runs after
        // the press.
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
    }

    // The fixture is built on the test's own thread, which is the thread that runs the frames.
    std::thread::id mainThread = std::this_thread::get_id();
};
} // namespace

TEST_F(DialogTest, ShownDialogsAreListedWithTheirTexts)
{
    show();
    // Null texts fall back to the defaults checked below.
    MessageBox2(nullptr, nullptr, nullptr, nullptr, [] {}, [] {});
    auto all = AlertViews::shown();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].hasTitle);
    EXPECT_EQ(all[0].title, "标题");
    EXPECT_TRUE(all[0].hasMessage);
    EXPECT_EQ(all[0].message, "消息");
    EXPECT_EQ(all[0].okText, "重新登录");
    EXPECT_EQ(all[0].cancelText, "退出");
    // -1 means not answered yet.
    EXPECT_EQ(all[0].answer, -1);
    EXPECT_FALSE(all[0].overlay);  // no GL display: only recorded
    // Defaults: no title, no message, "OK" and "Cancel".
    EXPECT_FALSE(all[1].hasTitle);
    EXPECT_FALSE(all[1].hasMessage);
    EXPECT_EQ(all[1].okText, "OK");
    EXPECT_EQ(all[1].cancelText, "Cancel");
    EXPECT_NE(all[0].id, all[1].id);
    EXPECT_EQ(AlertViews::waiting().size(), 2u);
}

TEST_F(DialogTest, ButtonsRunTheirCallbacksLaterOnTheMainThread)
{
    const struct {
        int button;
        const char* expected;
    } cases[] = {{0, "ok"}, {1, "cancel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        j.entries.clear();
        show();
        // back() is the newest waiting dialog, the one just shown.
        const int id = AlertViews::waiting().back().id;
        ASSERT_TRUE(AlertViews::press(id, c.button));
        // Never inside the press itself.
        EXPECT_EQ(j.joined(), "");
        // The dialog stops waiting at the press, before its callback has run.
        EXPECT_TRUE(AlertViews::waiting().empty());
        step();
        EXPECT_EQ(j.joined(), c.expected);
        // Answered once only.
        EXPECT_FALSE(AlertViews::press(id, 0));
        step(2);
        EXPECT_EQ(j.joined(), c.expected);
        EXPECT_EQ(AlertViews::shown().back().answer, c.button);
    }
}

TEST_F(DialogTest, PressingWhatIsNotThereDoesNothing)
{
    EXPECT_FALSE(AlertViews::pressNewest(0));
    show();
    const int id = AlertViews::waiting().back().id;
    // Only button indexes 0 and 1 exist on a two-button dialog, and unknown ids are refused.
    EXPECT_FALSE(AlertViews::press(id, 2));
    EXPECT_FALSE(AlertViews::press(id, -1));
    EXPECT_FALSE(AlertViews::press(id + 100, 0));
    step();
    EXPECT_EQ(j.joined(), "");
    ASSERT_EQ(AlertViews::waiting().size(), 1u);
    // The newest waiting one is pressed first.
    show("second");
    // Hits "second", so the first dialog, shown earlier, is still the only one waiting.
    EXPECT_TRUE(AlertViews::pressNewest(1));
    step();
    EXPECT_EQ(j.joined(), "cancel");
    ASSERT_EQ(AlertViews::waiting().size(), 1u);
    EXPECT_EQ(AlertViews::waiting()[0].id, id);
}

TEST_F(DialogTest, EmptyCallbacksAndNoAlertViewAreHarmless)
{
    // Both a null and an empty std::function are accepted, and pressing then stepping must not
    // call them.
    MessageBox2("m", "t", "a", "b", nullptr, std::function<void()>());
    EXPECT_TRUE(AlertViews::pressNewest(0));
    step(2);
    // With no presenter, MessageBox2 records nothing, and its callbacks never run.
    setAlertViewPresenter(nullptr);
    MessageBox2("m", "t", "a", "b", [this] { answered("ok"); }, [this] { answered("cancel"); });
    step(2);
    EXPECT_TRUE(AlertViews::waiting().empty());
    EXPECT_EQ(j.joined(), "");
    // Restores the recorder for TearDown.
    AlertViews::install();
}

TEST_F(DialogTest, AutomaticAnswerFromTheEnvironment)
{
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {{"ok", "ok"}, {"cancel", "cancel"}, {"maybe", ""}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        j.entries.clear();
        AlertViews::clear();
        setenv("TULSK_DIALOG_ANSWER", c.value, 1);
        show();
        EXPECT_EQ(AlertViews::waiting().size(), 1u);  // not answered inside MessageBox2
        step();
        // Pressed in the next frame, delivered in the one after.
        EXPECT_EQ(AlertViews::waiting().size(), *c.expected ? 0u : 1u);
        EXPECT_EQ(j.joined(), "");
        // Three more frames are enough for the delivery frame in every case.
        step(3);
        EXPECT_EQ(j.joined(), c.expected);
    }
}

TEST_F(DialogTest, AnAnswerSurvivesASoftRestart)
{
    // The re-login choice of a dialog typically requests the restart itself.
    MessageBox2("m", "t", "重新登录", "退出", [this] { director()->resetWithScene(Scene::create()); j.add("ok"); },
                [] {});
    show("later");
    // waiting()[0] is the oldest dialog, the re-login one, and its callback restarts the director.
    ASSERT_TRUE(AlertViews::press(AlertViews::waiting()[0].id, 0));
    step();
    EXPECT_EQ(j.joined(), "ok");
    ASSERT_TRUE(AlertViews::pressNewest(1));
    // The second dialog was pressed after the restart and is still delivered.
    step(3);  // the restart frame, then the new scene
    EXPECT_EQ(j.joined(), "ok,cancel");
}

TEST_F(DialogTest, TheOneButtonNoticeIsRecordedAndClosedByItsOnlyButton)
{
    MessageBox("帐号冻结，请与客服联系", "提示");
    MessageBox(nullptr, nullptr);
    auto all = AlertViews::shown();
    ASSERT_EQ(all.size(), 2u);
    // A notice has one button: "OK", with no cancel text.
    EXPECT_EQ(all[0].buttonCount, 1);
    EXPECT_TRUE(all[0].hasTitle);
    EXPECT_EQ(all[0].title, "提示");
    EXPECT_TRUE(all[0].hasMessage);
    EXPECT_EQ(all[0].message, "帐号冻结，请与客服联系");
    EXPECT_EQ(all[0].okText, "OK");
    EXPECT_EQ(all[0].cancelText, "");
    EXPECT_FALSE(all[0].overlay);
    EXPECT_FALSE(all[1].hasTitle);
    EXPECT_FALSE(all[1].hasMessage);
    EXPECT_EQ(all[1].buttonCount, 1);

    // There is no second button to press.
    EXPECT_FALSE(AlertViews::press(all[0].id, 1));
    EXPECT_FALSE(AlertViews::pressNewest(1));
    EXPECT_EQ(AlertViews::waiting().size(), 2u);
    // Pressing by id and pressing the newest reach the two different notices; each one can be
    // answered only once.
    EXPECT_TRUE(AlertViews::press(all[0].id, 0));
    EXPECT_TRUE(AlertViews::pressNewest(0));
    EXPECT_FALSE(AlertViews::press(all[0].id, 0));
    step(2);
    EXPECT_TRUE(AlertViews::waiting().empty());
    EXPECT_EQ(AlertViews::shown()[0].answer, 0);
    // Two-button dialogs shown meanwhile keep both buttons.
    show();
    EXPECT_TRUE(AlertViews::pressNewest(1));
    step(2);
    EXPECT_EQ(j.joined(), "cancel");
}

TEST_F(DialogTest, TheEnvironmentAnswersTheNoticeWithItsOnlyButton)
{
    const struct {
        const char* value;
        int answer;
    } cases[] = {{"ok", 0}, {"cancel", 0}, {"maybe", -1}, {"", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        AlertViews::clear();
        setenv("TULSK_DIALOG_ANSWER", c.value, 1);
        MessageBox("m", "t");
        EXPECT_EQ(AlertViews::waiting().size(), 1u);
        step(2);
        EXPECT_EQ(AlertViews::shown().back().answer, c.answer);
    }
}

TEST_F(DialogTest, WithoutAnAlertViewTheNoticeIsOnlyLogged)
{
    // Without a presenter, MessageBox records nothing.
    setMessageBoxPresenter(nullptr);
    MessageBox("m", "t");
    EXPECT_TRUE(AlertViews::shown().empty());
    AlertViews::install();
    MessageBox("m", "t");
    EXPECT_EQ(AlertViews::shown().size(), 1u);
}
