// Scene files whose game objects carry a UI file (GUI component), attributes, audio and a
// controller: the whole tree is built, the UI answers touches, and broken components are left out.
#include <cstdint>
#include <vector>

#include "armature_fixture.h"
#include "jsonbin_writer.h"
#include "read_file.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using namespace cocos2d::ui;
using namespace cocostudio;

namespace {

// Root panel "hud_root" holding one touchable button "start", tag 5, at (100, 50); the button's
// image name is the file SetUp copies into ui/.
const char* const kHud = R"({
  "version": "1.2.0.0", "designWidth": 200, "designHeight": 100,
  "widgetTree": {"classname": "Panel", "options": {"name": "hud_root", "width": 200, "height": 100},
    "children": [{"classname": "Button", "options": {"name": "start", "tag": 5, "x": 100, "y": 50,
      "touchAble": true, "normalData": {"path": "hero0.png", "resourceType": 0}}}]}})";

// "level" holds text, so getInt("level", 3) falls back to its default in the first test.
const char* const kAttributes = R"({"hp": 120, "speed": 1.5, "boss": true, "title": "Boss", "level": "ten"})";

// Three game objects tagged 10, 11 and 12. "hud" carries one working component of each kind;
// "twin" names ui/twin.json, which SetUp writes only as ui/twin.jsonBin; "broken" holds only
// components the first test expects to be left off: a missing UI file, a UI path naming an image,
// an unparsable attribute file, resourceType 1, audio with no file or an empty path, an unknown
// class, and two entries that are not component objects.
const char* const kScene = R"({
  "classname": "CCNode", "name": "stage", "objecttag": -1,
  "gameobjects": [
    {"classname": "CCNode", "name": "hud", "objecttag": 10, "x": 100, "y": 200,
     "components": [
       {"classname": "GUIComponent", "name": "GUIComponent", "fileData": {"path": "ui/hud.json", "resourceType": 0}},
       {"classname": "CCComAttribute", "name": "stats", "fileData": {"path": "data/stats.json", "resourceType": 0}},
       {"classname": "CCComController", "name": "logic"},
       {"classname": "CCBackgroundAudio", "name": "music", "loop": 1,
        "fileData": {"path": "sound/theme.wav", "resourceType": 0}}]},
    {"classname": "CCNode", "name": "twin", "objecttag": 11,
     "components": [
       {"classname": "GUIComponent", "name": "GUIComponent", "fileData": {"path": "ui/twin.json", "resourceType": 0}},
       {"classname": "CCComAudio", "name": "click", "fileData": {"path": "sound/theme.wav", "resourceType": 0}}]},
    {"classname": "CCNode", "name": "broken", "objecttag": 12,
     "components": [
       {"classname": "GUIComponent", "name": "GUIComponent", "fileData": {"path": "ui/missing.json", "resourceType": 0}},
       {"classname": "GUIComponent", "name": "GUI2", "fileData": {"path": "ui/hud.png", "resourceType": 0}},
       {"classname": "CCComAttribute", "name": "bad", "fileData": {"path": "data/bad.json", "resourceType": 0}},
       {"classname": "CCComAttribute", "name": "packed", "fileData": {"path": "data/stats.json", "resourceType": 1}},
       {"classname": "CCComAudio", "name": "noise"},
       {"classname": "CCComAudio", "name": "empty", "fileData": {"path": "", "resourceType": 0}},
       {"classname": "CCTrigger", "name": "unknown"},
       {"classname": 5}, 7]}
  ]
})";

// A short silent PCM wave file.
std::string silentWave()
{
    // le32 and le16 give little-endian byte strings, the order the RIFF header uses.
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string samples(800, '\0');
    // Header fields in order: RIFF size 36 + data size, a 16-byte format chunk, format 1 (PCM),
    // one channel, 8000 Hz, byte rate 16000 (8000 samples of 2 bytes), block align 2, 16 bits; the
    // 800 zero bytes are 400 samples.
    return "RIFF" + le32(uint32_t(36 + samples.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) +
           le32(16000) + le16(2) + le16(16) + "data" + le32(uint32_t(samples.size())) + samples;
}

// On top of ArmatureTest, writes every file kScene names and destroys the three cocostudio
// singletons after each test, so no state such as the reader's target carries into the next one.
class SceneComponentsTest : public ArmatureTest {
protected:
    void SetUp() override
    {
        ArmatureTest::SetUp();
        writeArmature("units", "hero");  // its images give the button's
        // Puts a copy of the armature's first image beside ui/hud.json, under the name the
        // button's normal image uses.
        dir.write("ui/hero0.png", readFile(dir.path() + "units/hero0.png"));
        dir.write("ui/hud.json", kHud);
        std::vector<unsigned char> bytes;
        std::string error;
        // The same HUD converted to the binary form and written only as ui/twin.jsonBin, with no
        // ui/twin.json, so the "twin" object can be built only from the binary file.
        ASSERT_TRUE(jsonbin::convertJsonText(kHud, bytes, error)) << error;
        dir.write("ui/twin.jsonBin", std::string(bytes.begin(), bytes.end()));
        dir.write("data/stats.json", kAttributes);
        // A truncated document that the attribute component has to refuse.
        dir.write("data/bad.json", "{\"hp\": ");
        dir.write("sound/theme.wav", silentWave());
        dir.write("stage.json", kScene);
    }
    void TearDown() override
    {
        SceneReader::destroyInstance();
        ActionManagerEx::destroyInstance();
        GUIReader::destroyInstance();
        ArmatureTest::TearDown();
    }
};

} // namespace

TEST_F(SceneComponentsTest, SceneWithUiAttributeAudioAndControllerBuildsWhole)
{
    std::vector<std::string> made;
    // The target is called for each component the reader attaches; the expected list shows they
    // arrive in file order and none of the "broken" object's components reach it.
    SceneReader::getInstance()->setTarget([&](Ref* object, void*) {
        made.push_back(static_cast<Component*>(object)->getName());
    });
    Node* stage = SceneReader::getInstance()->createNodeWithSceneFile("stage.json");
    ASSERT_NE(stage, nullptr);
    // "GUIComponent" appears twice because "hud" and "twin" both use that component name.
    EXPECT_EQ(made, (std::vector<std::string>{"GUIComponent", "stats", "logic", "music", "GUIComponent", "click"}));

    Node* hud = stage->getChildByTag(10);
    ASSERT_NE(hud, nullptr);
    auto* render = dynamic_cast<ComRender*>(hud->getComponent("GUIComponent"));
    ASSERT_NE(render, nullptr);
    // The render component's node is the UI file's root widget, parented directly under its game
    // object.
    auto* hudRoot = dynamic_cast<Layout*>(render->getNode());
    ASSERT_NE(hudRoot, nullptr) << "the GUI component holds the UI file's widget tree";
    EXPECT_EQ(hudRoot->getName(), "hud_root");
    EXPECT_EQ(hudRoot->getParent(), hud);

    auto* stats = dynamic_cast<ComAttribute*>(hud->getComponent("stats"));
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->getInt("hp"), 120);
    EXPECT_FLOAT_EQ(stats->getFloat("speed"), 1.5f);
    EXPECT_TRUE(stats->getBool("boss"));
    EXPECT_EQ(stats->getString("title"), "Boss");
    EXPECT_EQ(stats->getInt("level", 3), 3) << "a text is no integer";
    EXPECT_EQ(stats->getInt("missing", -1), -1);
    EXPECT_EQ(stats->getString("missing", "none"), "none");
    stats->setInt("hp", 80);
    stats->setString("title", "Minion");
    EXPECT_EQ(stats->getInt("hp"), 80) << "values set at run time win over the file";
    EXPECT_EQ(stats->getString("title"), "Minion");

    auto* logic = dynamic_cast<ComController*>(hud->getComponent("logic"));
    ASSERT_NE(logic, nullptr);
    EXPECT_TRUE(logic->isEnabled());
    auto* music = dynamic_cast<ComAudio*>(hud->getComponent("music"));
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isLoop());
    // getFile holds a resolved path, so only the relative tail is searched for.
    EXPECT_NE(std::string(music->getFile()).find("sound/theme.wav"), std::string::npos);

    Node* twin = stage->getChildByTag(11);
    ASSERT_NE(twin, nullptr);
    auto* twinRender = dynamic_cast<ComRender*>(twin->getComponent("GUIComponent"));
    ASSERT_NE(twinRender, nullptr) << "a UI file shipped only as its binary twin";
    // Finding "start" in the twin's tree shows the binary document yielded the whole widget tree,
    // not only its root.
    EXPECT_NE(Helper::seekWidgetByName(static_cast<Widget*>(twinRender->getNode()), "start"), nullptr);
    EXPECT_NE(twin->getComponent("click"), nullptr);

    Node* broken = stage->getChildByTag(12);
    ASSERT_NE(broken, nullptr) << "broken components leave their game object standing";
    // Each name must be absent while the game object itself exists.
    for (const char* name : {"GUIComponent", "GUI2", "bad", "packed", "noise", "empty", "unknown"})
        EXPECT_EQ(broken->getComponent(name), nullptr) << name;

    // The whole scene on stage: the HUD's button answers a tap through the dispatcher.
    scene->addChild(stage);
    // Lets the stage run in the scene before the tap is sent.
    step(2);
    auto* start = dynamic_cast<Button*>(Helper::seekWidgetByName(hudRoot, "start"));
    ASSERT_NE(start, nullptr);
    int clicks = 0;
    start->addClickEventListener([&](Ref*) { ++clicks; });
    // The button's position turned into world space; the view takes y from the top, so the world y
    // is subtracted from 640.
    Vec2 p = start->getParent()->convertToWorldSpace(start->getPosition());
    float x = p.x, y = 640 - p.y;
    // One touch id for begin and end, so the dispatcher pairs them into a single tap that should
    // give exactly one click.
    intptr_t id = 1;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(SceneComponentsTest, AttributeComponentParsesFilesAndRefusesBrokenOnes)
{
    // Made without a file: its name is the class name and every getter returns the given default.
    ComAttribute* attr = ComAttribute::create();
    EXPECT_EQ(attr->getName(), "CCComAttribute");
    EXPECT_EQ(attr->getInt("hp", 7), 7);
    EXPECT_TRUE(attr->parse("data/stats.json"));
    EXPECT_EQ(attr->getInt("hp"), 120);
    // A failed parse returns false and, as the next check shows, drops the values loaded before
    // it.
    EXPECT_FALSE(attr->parse("data/bad.json"));
    EXPECT_EQ(attr->getInt("hp", 7), 7) << "a refused file leaves no document behind";
    EXPECT_FALSE(attr->parse("data/none.json"));
    attr->setBool("flag", true);
    attr->setFloat("rate", 0.25f);
    EXPECT_TRUE(attr->getBool("flag"));
    EXPECT_FLOAT_EQ(attr->getFloat("rate"), 0.25f);
}

TEST_F(SceneComponentsTest, ControllerIsUpdatedWithItsOwnerEveryFrame)
{
    // Counts update calls and sums their deltas so the test can see how often and for how long the
    // owner drove it.
    struct CountingController : ComController {
        int updates = 0;
        float seconds = 0;
        void update(float delta) override
        {
            ++updates;
            seconds += delta;
        }
    };
    // new, init and autorelease stand in for a create function; the extra retain keeps it alive
    // after removeComponent lets it go.
    auto* controller = new CountingController();
    controller->init();
    controller->autorelease();
    controller->retain();  // looked at after its owner lets it go
    Node* owner = Node::create();
    owner->addComponent(controller);
    scene->addChild(owner);
    step(10);
    EXPECT_EQ(controller->updates, 10) << "adding the controller schedules its owner's update";
    // Ten frames of 1/60 s each: 10 / 60 is about 0.1667 s.
    EXPECT_NEAR(controller->seconds, 10.0f / 60, 1e-4);
    controller->setEnabled(false);
    EXPECT_FALSE(controller->isEnabled());
    // Removed by name; the three frames after it must leave the count where it was.
    owner->removeComponent(controller->getName());
    int updates = controller->updates;
    step(3);
    EXPECT_EQ(controller->updates, updates);
    // Balances the retain taken before the controller was added.
    controller->release();
}
