// The demo's title screen over several visits: it is left for every battle (a scene pushed over it)
// and comes back when the battle's scene is popped. Touches glow on every visit, and leaving it
// never raises a script error.
#include "battle_lua_fixture.h"

#include "cocos2d.h"

using namespace cocos2d;

namespace {

class DemoTitleTest : public BattleLuaTest {
protected:
    void SetUp() override
    {
        BattleLuaTest::SetUp();
        makeDirector();
        const std::string demo = std::string(TULSK_SOURCE_DIR) + "/examples/demo/";
        FileUtils::getInstance()->setSearchPaths({demo, demo + "res"});
        eval("package.path = '" + demo + "?.lua;' .. package.path");
    }
    void TearDown() override
    {
        Director::destroyInstance();
        BattleLuaTest::TearDown();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    // A touch down and up at the middle of the screen.
    void tapMiddle()
    {
        GLView* view = Director::getInstance()->getOpenGLView();
        intptr_t id = 1;
        float x = view->getFrameSize().width / 2, y = view->getFrameSize().height / 2;
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    }
    // The glows on the title scene (the touch glows are its children at z-order 10).
    static int glows(Scene* title)
    {
        int n = 0;
        for (Node* child : title->getChildren()) n += child->getLocalZOrder() == 10;
        return n;
    }
};

TEST_F(DemoTitleTest, TouchesGlowOnEveryVisitAndLeavingRaisesNoError)
{
    eval("title = require('src.title').create() cc.Director:getInstance():runWithScene(title)");
    frames(3);
    Scene* title = Director::getInstance()->getRunningScene();
    ASSERT_NE(title, nullptr);
    for (int visit = 1; visit <= 3; ++visit) {
        frames(2);
        const int before = glows(title);
        tapMiddle();
        EXPECT_EQ(glows(title), before + 1) << "visit " << visit;
        // Off to a battle: the title is left, and taps on the other scene leave it alone.
        eval("cc.Director:getInstance():pushScene(cc.Scene:create())");
        frames(2);
        ASSERT_NE(Director::getInstance()->getRunningScene(), title);
        const int away = glows(title);
        tapMiddle();
        EXPECT_EQ(glows(title), away) << "visit " << visit;
        eval("cc.Director:getInstance():popScene()");
        frames(2);
        ASSERT_EQ(Director::getInstance()->getRunningScene(), title);
    }
    for (const std::string& line : logLines) {
        EXPECT_EQ(line.find("destroyed object"), std::string::npos) << line;
        EXPECT_EQ(line.find("LUA ERROR"), std::string::npos) << line;
    }
}

} // namespace
