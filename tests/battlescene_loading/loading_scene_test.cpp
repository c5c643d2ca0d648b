// The loading scene in front of a battle: which armature files a battle's looks need, the order
// enter (collect), first frame (load), second frame (show), the scripts' loading layer, and a
// loading scene that goes before it showed its battle.
#include <functional>
#include <set>

#include "startup/LuaModules.h"
#include "battle_lua_fixture.h"
#include "battlescene/Battlefield.h"
#include "battlescene/BattlefieldLoadingScene.h"
#include "battlescene/BattlefieldPreload.h"

using namespace cocos2d;

namespace {

// Builds an Appearance from only the fields a case needs. Ids default to zero and type names to
// empty. snprintf with "%s" copies each type name into its fixed char array, truncates it to fit
// and always ends it with a terminator.
Appearance look(int32_t body, int32_t mount = 0, const char* mountType = "", int32_t weapon = 0,
                const char* weaponType = "")
{
    // The empty braces value-initialize, so every field not set below, such as scale, quality and
    // flag, is zero.
    Appearance a{};
    a.body_id = body;
    a.mounts_id = mount;
    std::snprintf(a.mounts_type, sizeof a.mounts_type, "%s", mountType);
    a.weapon_id = weapon;
    std::snprintf(a.weapon_type, sizeof a.weapon_type, "%s", weaponType);
    return a;
}

// Each case lists the exact set that appendResourceOfAppearance adds for one look. Ordinary bodies
// get a shared bones armature, Bones_<weapon type>, with _<mount type> appended when mounted, or
// Bones_kongshou without a weapon. They also get one skin for the body and one for the mount.
// Bodies 105901–105999 and 106001–106099 get only their own armature. The 105900 and 106100 cases
// check both edges of those ranges.
TEST(BattlePreload, FilesOfOneLook)
{
    struct Case {
        Appearance look;
        std::set<std::string> files;
    };
    const std::string mode = "battlefield/role/mode/";
    const std::string skin = "battlefield/role/skin/";
    const Case cases[] = {
        {look(101001, 0, "", 301, "dao"), {mode + "Bones_dao/Bones_dao.ExportJson", skin + "101001/101001.ExportJson"}},
        {look(101004, 201001, "ma", 322, "qiang"),
         {mode + "Bones_qiang_ma/Bones_qiang_ma.ExportJson", skin + "101004/101004.ExportJson",
          skin + "201001/201001.ExportJson"}},
        {look(101005), {mode + "Bones_kongshou/Bones_kongshou.ExportJson", skin + "101005/101005.ExportJson"}},
        // Fixed bodies bring their own armature, named after the body, and no skins.
        {look(106001, 201001, "ma", 301, "dao"), {mode + "106001/106001.ExportJson"}},
        {look(106099), {mode + "106099/106099.ExportJson"}},
        {look(105901, 201001, "ma"), {mode + "105901/105901.ExportJson"}},
        {look(105999), {mode + "105999/105999.ExportJson"}},
        // Just outside the fixed ranges: an ordinary body.
        {look(106100), {mode + "Bones_kongshou/Bones_kongshou.ExportJson", skin + "106100/106100.ExportJson"}},
        {look(105900), {mode + "Bones_kongshou/Bones_kongshou.ExportJson", skin + "105900/105900.ExportJson"}},
    };
    // A fresh set per case, so each comparison sees only what one look adds.
    for (const Case& c : cases) {
        std::set<std::string> files;
        appendResourceOfAppearance(&c.look, files);
        EXPECT_EQ(files, c.files) << c.look.body_id;
    }
    // The path is built as battlefield/role/<folder>/<name>/<name>.ExportJson, with the name used
    // twice.
    EXPECT_EQ(createAnimationFileName("xyz", "mode"), "battlefield/role/mode/xyz/xyz.ExportJson");
}

// Runs the real loading scene against battle scenes built by the scripts, advancing the director
// one 1/60 s frame at a time, so each step of the loading scene can be checked between frames.
class LoadingSceneTest : public BattleLuaTest {
protected:
    void SetUp() override
    {
        BattleLuaTest::SetUp();
        makeDirector(false);
        auto* director = Director::getInstance();
        useDemoTree();
        eval("EventManager = {dispatch = function() end}");
        director->runWithScene(Scene::create());
        frame();  // the first frame has no elapsed time and does nothing
        // A second frame settles the empty base scene, so each test starts from a running scene it
        // can push over or replace.
        frame();
    }
    void TearDown() override
    {
        Director::destroyInstance();
        BattleLuaTest::TearDown();
    }
    void frame() { Director::getInstance()->mainLoop(1.0f / 60); }
    Scene* running() { return Director::getInstance()->getRunningScene(); }
    // A battle scene built from a setup made by the scripts.
    Scene* battleScene(const std::string& units)
    {
        // The units text is spliced after the empty config table, so it must start with a comma or
        // be empty. The message bytes are then decoded into a battle scene.
        std::string setup = messageOf("return createBattleData({}" + units + ")");
        return Battlefield::sceneWithData(setup.data(), setup.size());
    }
};

TEST_F(LoadingSceneTest, CollectsOnEnterLoadsInTheFirstFrameShowsInTheSecond)
{
    Scene* target = battleScene(R"(,
        {appearance = {body_id = 101001, weapon_id = 301, weapon_type = 'dao'}, property = {health = 10}},
        {appearance = {body_id = 101001, weapon_id = 301, weapon_type = 'dao'}, property = {health = 10}},
        {force = 1, appearance = {body_id = 106001}, property = {health = 10}})");
    // The battle layer, found by Battlefield::TAG, holds the preload set that the loading scene
    // fills and then empties.
    auto* layer = static_cast<Battlefield*>(target->getChildByTag(Battlefield::TAG));
    Scene* loading = BattlefieldLoadingScene::sceneWith(target);
    Director::getInstance()->pushScene(loading);
    // This frame makes the loading scene running, and entering it collects the files.
    frame();
    ASSERT_EQ(running(), loading);
    // Two units of one look add their files once.
    EXPECT_EQ(layer->getPreloadFiles(), (std::set<std::string>{
                                            "battlefield/role/mode/106001/106001.ExportJson",
                                            "battlefield/role/mode/Bones_dao/Bones_dao.ExportJson",
                                            "battlefield/role/skin/101001/101001.ExportJson",
                                        }));
    // The next frame loads the collected files and empties the set, but the battle is not shown
    // yet.
    frame();
    EXPECT_TRUE(layer->getPreloadFiles().empty());
    EXPECT_EQ(running(), loading);
    // Only the third frame replaces the loading scene with the battle.
    frame();
    EXPECT_EQ(running(), target);
}

// With no files to load, whether from no units, undecodable bytes or no battle layer, the loading
// scene hands over one frame after it starts running instead of two.
TEST_F(LoadingSceneTest, NothingToLoadShowsTheTargetInTheFirstFrame)
{
    const std::string garbage = "not a battle";
    struct Case {
        const char* what;
        std::function<Scene*()> make;
    };
    const Case cases[] = {
        {"a battle without units or kings", [&] { return battleScene(""); }},
        {"unreadable setup bytes", [&] { return Battlefield::sceneWithData(garbage.data(), garbage.size()); }},
        {"a scene without a battle layer", [] { return Scene::create(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* target = c.make();
        Scene* loading = BattlefieldLoadingScene::sceneWith(target);
        // Replacing rather than pushing lets each case's loading scene and target go away when the
        // next case replaces them, instead of piling up on the stack.
        Director::getInstance()->replaceScene(loading);
        frame();
        ASSERT_EQ(running(), loading);
        frame();
        EXPECT_EQ(running(), target);
    }
}

TEST_F(LoadingSceneTest, ShowsTheScriptsLoadingLayerOrNothingUsable)
{
    struct Case {
        const char* script;
        int children;
        bool scriptNode;
    };
    const Case cases[] = {
        {"function createLoadingLayer() local n = cc.Node:create() n:setTag(77) return n end", 1, true},
        {"function createLoadingLayer() error('broken') end", 1, false},
        {"function createLoadingLayer() return 5 end", 1, false},
        {"createLoadingLayer = 'not a function'", 1, false},
        {"createLoadingLayer = nil", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        eval(c.script);
        // The stack top is recorded, so cases that raise an error or return a non-node must still
        // leave the Lua stack balanced.
        int top = lua_gettop(L());
        // createWith builds only the layer and runs no scene, so the checks need no frames.
        auto* layer = BattlefieldLoadingScene::createWith(Scene::create());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(lua_gettop(L()), top) << "the stack is left as it was";
        // Without a usable node the layer shows the demo tree's default image "a@2x.png".
        EXPECT_EQ(int(layer->getChildrenCount()), c.children);
        EXPECT_EQ(layer->getChildByTag(77) != nullptr, c.scriptNode);
        // The guard keeps at(0) from running on an empty child list when the count check above has
        // already failed.
        if (!c.scriptNode && layer->getChildrenCount() == 1) {
            EXPECT_NE(dynamic_cast<Sprite*>(layer->getChildren().at(0)), nullptr) << "the default picture";
        }
    }
}

TEST_F(LoadingSceneTest, ALoadingSceneGoneEarlyReleasesItsBattleScene)
{
    Scene* target = battleScene(R"(, {appearance = {body_id = 101001}, property = {health = 10}})");
    // Our extra reference keeps the target alive to read its count after the loading scene is
    // destroyed.
    target->retain();  // watch it
    {
        Scene* loading = BattlefieldLoadingScene::sceneWith(target);
        EXPECT_EQ(target->getReferenceCount(), 3u) << "ours, the autorelease pool's and the loading scene's";
        Director::getInstance()->pushScene(loading);
        frame();
        ASSERT_EQ(running(), loading);
        // The scripts pop it before it showed the battle.
        Director::getInstance()->popScene();
        frame();
        frame();
    }
    EXPECT_EQ(target->getReferenceCount(), 1u) << "only our own reference is left";
    // Drops the last reference; the count of 1 above shows this destroys the target.
    target->release();
}

} // namespace
