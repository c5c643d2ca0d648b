// The demo's title screen, run headless as the client runs it: it must build, animate, fill its
// bar, enable its menu and answer taps and touches.
#include "lua_scene_fixture.h"

#include "platform/CCFileUtils.h"
#include "platform/CCGLView.h"

using namespace cocos2d;

namespace {

class DemoTitleTest : public LuaSceneTest {
protected:
    void SetUp() override
    {
        LuaSceneTest::SetUp();
        auto* view = GLView::createNull("demo", Size(1280, 768));
        Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(1280, 768, ResolutionPolicy::NO_BORDER);
        FileUtils::destroyInstance();
        FileUtils::setResourceRoot(std::string(TULSK_SOURCE_DIR) + "/examples/demo/");
        engine()->executeScriptFile("src/tulsk.lua");
        frames(2);
    }
    void TearDown() override
    {
        LuaSceneTest::TearDown();
        FileUtils::destroyInstance();
    }
    // A tap at a design point (the null view's frame equals the design size).
    void tap(const Vec2& at)
    {
        GLView* view = Director::getInstance()->getOpenGLView();
        intptr_t id = 3;
        float x = at.x, y = 768 - at.y;
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    }
    Vec2 worldOf(const std::string& expr)
    {
        float x = std::stof(eval("local p = " + expr + ":convertToWorldSpaceAR(cc.p(0, 0)) return p.x"));
        float y = std::stof(eval("local p = " + expr + ":convertToWorldSpaceAR(cc.p(0, 0)) return p.y"));
        return Vec2(x, y);
    }
};

} // namespace

TEST_F(DemoTitleTest, BarFillsMenuOpensAndButtonsAnswerTaps)
{
    eval(R"(
        scene = cc.Director:getInstance():getRunningScene()
        for _, child in ipairs(scene:getChildren()) do
            local kind = tolua.type(child)
            if kind == "cc.Menu" then menu = child end
            if kind == "cc.ProgressTimer" then bar = child end
            if kind == "cc.Label" and child:getString() == "" then notice = child end
        end
        items = menu:getChildren()
    )");
    EXPECT_EQ("true", eval("return #items == 3 and bar:getPercentage() < 5 and not menu:isEnabled()"));
    frames(60);
    double part = std::stod(eval("return bar:getPercentage()"));
    EXPECT_GT(part, 5.0);
    EXPECT_LT(part, 95.0);
    frames(150);
    EXPECT_EQ("true", eval("return bar:getPercentage() == 100 and menu:isEnabled()"));
    // The sound button flips its caption after its press animation.
    tap(worldOf("items[2]"));
    frames(30);
    EXPECT_EQ("音效：关", eval("return items[2].caption:getString()"));
    // The battle button tells that the demo has no battle yet.
    tap(worldOf("items[1]"));
    frames(30);
    EXPECT_EQ("战斗演示尚未加入", eval("return notice:getString()"));
    // Every touch leaves a glow that removes itself (the taps above left theirs too).
    frames(40);
    int before = std::stoi(eval("return scene:getChildrenCount()"));
    tap(Vec2(300, 300));
    EXPECT_EQ(std::to_string(before + 1), eval("return scene:getChildrenCount()"));
    frames(40);
    EXPECT_EQ(std::to_string(before), eval("return scene:getChildrenCount()"));
    EXPECT_FALSE(logContains("[LUA ERROR]"));
}

// The title is left for every battle (a scene pushed over it) and comes back when the battle's
// scene is popped: touches glow on every visit, not while it is away, and leaving it raises no
// script error.
TEST_F(DemoTitleTest, TouchesGlowOnEveryVisitAndLeavingRaisesNoError)
{
    eval("title = cc.Director:getInstance():getRunningScene()");
    for (int visit = 1; visit <= 3; ++visit) {
        frames(2);
        int before = std::stoi(eval("return title:getChildrenCount()"));
        tap(Vec2(300, 300));
        EXPECT_EQ(std::to_string(before + 1), eval("return title:getChildrenCount()")) << "visit " << visit;
        eval("cc.Director:getInstance():pushScene(cc.Scene:create())");
        frames(2);
        EXPECT_EQ("false", eval("return cc.Director:getInstance():getRunningScene() == title"));
        int away = std::stoi(eval("return title:getChildrenCount()"));
        tap(Vec2(300, 300));
        EXPECT_EQ(std::to_string(away), eval("return title:getChildrenCount()")) << "visit " << visit;
        eval("cc.Director:getInstance():popScene()");
        frames(2);
        EXPECT_EQ("true", eval("return cc.Director:getInstance():getRunningScene() == title"));
    }
    EXPECT_FALSE(logContains("destroyed object"));
    EXPECT_FALSE(logContains("[LUA ERROR]"));
}
