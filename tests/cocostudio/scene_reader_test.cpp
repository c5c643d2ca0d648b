// Scene files: the node tree of a battle stage, its render components, and a scene pushed over it.
#include "armature_fixture.h"
#include "jsonbin_writer.h"

using namespace cocos2d;
using namespace cocostudio;

namespace {

// A stage: the holder tagged 20000 with, under it, the node tagged 200001 whose render node is
// the armature "hero" (bone "floor"); beside it a sprite tagged 5.
const char* const kStage = R"({
  "classname": "CCNode", "name": "stage", "objecttag": -1, "x": 0, "y": 0,
  "gameobjects": [
    {"classname": "CCNode", "name": "holder", "objecttag": 20000, "x": 10, "y": 20, "zorder": 1,
     "gameobjects": [
       {"classname": "CCNode", "name": "floor", "objecttag": 200001, "x": 300, "y": 100,
        "components": [{"classname": "CCArmature", "name": "CCArmature",
                        "fileData": {"path": "units/hero.ExportJson", "resourceType": 0},
                        "selectedactionname": "idle1"}]}]},
    {"classname": "CCNode", "name": "rock", "objecttag": 5, "x": 100, "y": 50, "zorder": 3, "scalex": 2,
     "scaley": 0.5, "rotation": 30, "visible": 0,
     "components": [{"classname": "CCSprite", "name": "CCSprite", "fileData": {"path": "units/hero0.png", "resourceType": 0}},
                    {"classname": "CCComAudio", "name": "audio"}]}
  ]
})";

} // namespace

// Destroys the reader singleton after each test, since it keeps what it built from its last file,
// such as the tags getNodeByTag searches.
class SceneReaderTest : public ArmatureTest {
protected:
    void TearDown() override
    {
        SceneReader::destroyInstance();
        ArmatureTest::TearDown();
    }
};

TEST_F(SceneReaderTest, StageFileBuildsTaggedNodesWithTheirComponents)
{
    // BinaryOnly writes the armature document only in its binary form, so the CCArmature component
    // must find it through the binary file.
    writeArmature("units", "hero", armature_gen::Twin::BinaryOnly);
    dir.write("battlefield/story/bg1.json", kStage);
    Node* stage = SceneReader::getInstance()->createNodeWithSceneFile("battlefield/story/bg1.json");
    ASSERT_NE(stage, nullptr);
    Node* holder = stage->getChildByTag(20000);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getPosition(), Vec2(10, 20));
    EXPECT_EQ(holder->getLocalZOrder(), 1);
    Node* floorHolder = holder->getChildByTag(200001);
    ASSERT_NE(floorHolder, nullptr);
    // In the default attach mode the render node becomes the one child of its game object instead
    // of taking its place.
    ASSERT_EQ(floorHolder->getChildrenCount(), 1);
    auto* armature = dynamic_cast<Armature*>(floorHolder->getChildren().at(0));
    ASSERT_NE(armature, nullptr) << "the armature of a binary-only document";
    EXPECT_NE(armature->getBone("floor"), nullptr);
    // "selectedactionname" in the component starts that movement when the armature is made.
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "idle1");

    Node* rock = stage->getChildByTag(5);
    ASSERT_NE(rock, nullptr);
    EXPECT_FLOAT_EQ(rock->getScaleX(), 2);
    EXPECT_FLOAT_EQ(rock->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(rock->getRotation(), 30);
    EXPECT_FALSE(rock->isVisible());
    EXPECT_EQ(rock->getName(), "rock");
    // One child though "rock" has two components: the audio component adds no node.
    ASSERT_EQ(rock->getChildrenCount(), 1);
    EXPECT_NE(dynamic_cast<Sprite*>(rock->getChildren().at(0)), nullptr);
    // getNodeByTag finds nested nodes too: 200001 sits two levels under the stage.
    EXPECT_EQ(SceneReader::getInstance()->getNodeByTag(200001), floorHolder);
}

TEST_F(SceneReaderTest, PushedSceneLeavesTheStageAsItWas)
{
    writeArmature("units", "hero");
    dir.write("bg.json", kStage);
    Node* stage = SceneReader::getInstance()->createNodeWithSceneFile("bg.json");
    ASSERT_NE(stage, nullptr);
    scene->addChild(stage);
    Node* rock = stage->getChildByTag(5);
    Node* sprite = rock->getChildren().at(0);
    // A ten-second move, so it is still running after the three frames below and through the push
    // and pop.
    sprite->runAction(MoveBy::create(10, Vec2(100, 0)));
    auto* armature = static_cast<Armature*>(stage->getChildByTag(20000)->getChildByTag(200001)->getChildren().at(0));
    step(3);
    ASSERT_EQ(sprite->getNumberOfRunningActions(), 1);

    // Pushing a scene takes the stage off screen and popping brings it back; the checks after it
    // show children, the action and the armature's animation all went on.
    Director::getInstance()->pushScene(Scene::create());
    step(3);
    Director::getInstance()->popScene();
    step(3);
    EXPECT_EQ(rock->getChildrenCount(), 1);
    EXPECT_EQ(rock->getChildren().at(0), sprite);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1) << "the action goes on";
    EXPECT_EQ(stage->getChildByTag(20000)->getChildByTag(200001)->getChildrenCount(), 1);
    EXPECT_TRUE(armature->isRunning());
    EXPECT_TRUE(armature->getAnimation()->isPlaying());

    // Removing the component removes its node.
    Node* holder = stage->getChildByTag(20000)->getChildByTag(200001);
    // removeComponent answers true for a name it found, and the component's render node is removed
    // with it.
    ASSERT_TRUE(holder->removeComponent("CCArmature"));
    EXPECT_EQ(holder->getChildrenCount(), 0);
}

TEST_F(SceneReaderTest, RenderNodeModeUsesTheRenderNodeItself)
{
    writeArmature("units", "hero");
    dir.write("bg.json", kStage);
    // RENDER_NODE puts the armature itself where the game object stood, so it carries tag 200001
    // and the position (300, 100).
    Node* stage = SceneReader::getInstance()->createNodeWithSceneFile("bg.json",
                                                                      SceneReader::AttachComponentType::RENDER_NODE);
    ASSERT_NE(stage, nullptr);
    auto* armature = dynamic_cast<Armature*>(stage->getChildByTag(20000)->getChildByTag(200001));
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getPosition(), Vec2(300, 100));
}

TEST_F(SceneReaderTest, UnreadableFilesGiveNothing)
{
    // An unterminated array and a top-level array: with the missing file, the reader returns null
    // for all three.
    dir.write("bad.json", "{\"gameobjects\": [");
    dir.write("array.json", "[1]");
    EXPECT_EQ(SceneReader::getInstance()->createNodeWithSceneFile("missing.json"), nullptr);
    EXPECT_EQ(SceneReader::getInstance()->createNodeWithSceneFile("bad.json"), nullptr);
    EXPECT_EQ(SceneReader::getInstance()->createNodeWithSceneFile("array.json"), nullptr);
    // Odd components and children are skipped.
    dir.write("odd.json", R"({"gameobjects": [1, {"components": [2, {"classname": "CCSprite"},
        {"classname": "CCArmature", "fileData": {"path": "missing.ExportJson"}}]}]})");
    // The top-level 1 is skipped; the second entry stays as a child even though none of its
    // components gives a node, so the count is 1.
    Node* odd = SceneReader::getInstance()->createNodeWithSceneFile("odd.json");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getChildrenCount(), 1);
}

TEST_F(SceneReaderTest, ComRenderReadsTheBinaryTwinOfAnyName)
{
    std::vector<unsigned char> bytes;
    std::string error;
    // scene.json has a binary twin named scene.jsonBin, and readJson reads that twin; plain.json
    // has none and is read as text; broken.json fails.
    ASSERT_TRUE(jsonbin::convertJsonText("{\"from\": \"binary\"}", bytes, error)) << error;
    dir.write("scene.jsonBin", std::string(bytes.begin(), bytes.end()));
    dir.write("scene.json", "{\"from\": \"text\"}");
    dir.write("plain.json", "{\"from\": \"text\"}");
    dir.write("broken.json", "{");
    ComRender* com = ComRender::create();
    rapidjson::Document doc;
    ASSERT_TRUE(com->readJson("scene.json", doc));
    EXPECT_STREQ(doc["from"].GetString(), "binary");
    ASSERT_TRUE(com->readJson("plain.json", doc));
    EXPECT_STREQ(doc["from"].GetString(), "text");
    EXPECT_FALSE(com->readJson("broken.json", doc));
}
