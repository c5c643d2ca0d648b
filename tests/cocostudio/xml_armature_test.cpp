// Armature documents of the earlier editor's XML form: bones, displays, movements and pivots read
// into the data classes, frames turned from the armature's space into their parents', read
// synchronously and on the loader thread, and documents that are broken.
#include <cmath>

#include "armature_fixture.h"
#include "param_name.h"

using namespace cocos2d;
using namespace cocostudio;

namespace {

// Three nested bones (body > arm > hand), in the armature's space with y down, as the tool writes
// them. The arm turns 30 degrees, then 60; the hand 45 degrees for the whole movement.
const char* const kRobotXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="Robot" version="2.0" frameRate="24">
  <armatures>
    <armature name="Robot">
      <b name="body" z="0"><d name="body.png"/></b>
      <b name="arm" parent="body" z="1"><d name="arm.png" isArmature="0"/><d name="Gun" isArmature="1"/></b>
      <b name="hand" parent="arm" z="2"><d name="hand.png"/></b>
    </armature>
  </armatures>
  <animations>
    <animation name="Robot">
      <mov name="wave" dr="2" to="3" drTW="4" lp="1" twE="NaN">
        <b name="hand" sc="1" dl="0">
          <f cocos2d_x="150" cocos2d_y="30" kX="45" kY="45" cX="1" cY="1" dr="2" dI="0" z="2" twE="2"/>
        </b>
        <b name="arm" sc="1" dl="0">
          <f cocos2d_x="130" cocos2d_y="40" kX="30" kY="30" cX="1" cY="1" dr="1" dI="0" z="1" evt="shoot" sd="bang.mp3"/>
          <f cocos2d_x="130" cocos2d_y="40" kX="60" kY="60" cX="1" cY="1" dr="1" dI="1" z="1" bd="8">
            <colorTransform a="50" r="100" g="100" b="100" aM="0" rM="0" gM="0" bM="0"/>
          </f>
        </b>
        <b name="body" sc="1.5" dl="0.5">
          <f cocos2d_x="100" cocos2d_y="50" kX="0" kY="0" cX="1" cY="1" dr="2" dI="0" z="0"/>
        </b>
      </mov>
    </animation>
  </animations>
  <TextureAtlas name="Robot" width="64" height="64">
    <SubTexture name="hand" width="20" height="10" cocos2d_pX="5" cocos2d_pY="2" x="0" y="0">
      <con><con_vt x="1" y="2"/><con_vt x="3" y="4"/></con>
    </SubTexture>
    <SubTexture name="arm" width="0" height="0" cocos2d_pX="5" cocos2d_pY="2"/>
  </TextureAtlas>
</skeleton>
)";

float rad(float degrees) { return degrees * float(M_PI) / 180.0f; }

// A point of the armature's space (y up) in the space of a parent at `origin` turned clockwise by
// `degrees`: the parent's rotation undone around its origin.
Vec2 inParent(const Vec2& point, const Vec2& origin, float degrees)
{
    Vec2 d = point - origin;
    float r = rad(degrees);
    return Vec2(std::cos(r) * d.x - std::sin(r) * d.y, std::sin(r) * d.x + std::cos(r) * d.y);
}

class XmlArmatureTest : public ArmatureTest {
protected:
    static FrameData* frame(const std::string& bone, int index)
    {
        MovementData* movement = manager()->getAnimationData("Robot")->getMovement("wave");
        MovementBoneData* boneData = movement ? movement->getMovementBoneData(bone) : nullptr;
        return boneData ? boneData->getFrameData(index) : nullptr;
    }

    // The parts every load of kRobotXml must bring, value for value.
    void expectRobotData()
    {
        ArmatureData* armature = manager()->getArmatureData("Robot");
        ASSERT_NE(armature, nullptr);
        EXPECT_EQ(armature->boneNames, (std::vector<std::string>{"body", "arm", "hand"}));
        BoneData* arm = armature->getBoneData("arm");
        ASSERT_NE(arm, nullptr);
        EXPECT_EQ(arm->parentName, "body");
        EXPECT_EQ(arm->zOrder, 1);
        ASSERT_EQ(arm->displayDataList.size(), 2u);
        EXPECT_EQ(arm->getDisplayData(0)->displayType, CS_DISPLAY_SPRITE);
        EXPECT_EQ(arm->getDisplayData(0)->displayName, "arm.png");
        EXPECT_EQ(arm->getDisplayData(1)->displayType, CS_DISPLAY_ARMATURE);
        EXPECT_EQ(arm->getDisplayData(1)->displayName, "Gun");
        EXPECT_EQ(armature->getBoneData("body")->parentName, "");

        AnimationData* animation = manager()->getAnimationData("Robot");
        ASSERT_NE(animation, nullptr);
        MovementData* wave = animation->getMovement("wave");
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->duration, 2);
        EXPECT_EQ(wave->durationTo, 3);
        EXPECT_EQ(wave->durationTween, 4);
        EXPECT_TRUE(wave->loop);
        EXPECT_EQ(wave->tweenEasing, cocostudio::tweenfunc::Linear) << "\"NaN\" is no easing";
        MovementBoneData* body = wave->getMovementBoneData("body");
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->scale, 1.5f);
        EXPECT_FLOAT_EQ(body->delay, -0.5f) << "a positive delay is counted from 1";
        EXPECT_FLOAT_EQ(body->duration, 2);

        // Frames: laid end to end, closed by a copy of the last one at the bone's duration.
        MovementBoneData* armBone = wave->getMovementBoneData("arm");
        ASSERT_EQ(armBone->frameList.size(), 3u);
        const int ids[] = {0, 1, 2};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(frame("arm", i)->frameID, ids[i]) << i;

        // The root bone's frame: y up, no parent to turn into.
        FrameData* b0 = frame("body", 0);
        EXPECT_FLOAT_EQ(b0->x, 100);
        EXPECT_FLOAT_EQ(b0->y, -50);

        // Each frame of a child lies in its parent's space at that time.
        struct Expect {
            const char* bone;
            int index;
            Vec2 position;
            float degrees;
        };
        const Expect expected[] = {
            {"arm", 0, inParent({130, -40}, {100, -50}, 0), 30},
            {"arm", 1, inParent({130, -40}, {100, -50}, 0), 60},
            {"hand", 0, inParent({150, -30}, {130, -40}, 30), 45 - 30},
        };
        for (const Expect& e : expected) {
            FrameData* f = frame(e.bone, e.index);
            ASSERT_NE(f, nullptr) << e.bone << e.index;
            EXPECT_NEAR(f->x, e.position.x, 1e-3) << e.bone << e.index;
            EXPECT_NEAR(f->y, e.position.y, 1e-3) << e.bone << e.index;
            EXPECT_NEAR(f->skewX, rad(e.degrees), 1e-4) << e.bone << e.index;
            EXPECT_NEAR(f->skewY, -rad(e.degrees), 1e-4) << e.bone << e.index;
            EXPECT_NEAR(f->scaleX, 1, 1e-5) << e.bone << e.index;
        }

        FrameData* a0 = frame("arm", 0);
        EXPECT_EQ(a0->strEvent, "shoot");
        EXPECT_EQ(a0->strSound, "bang.mp3");
        EXPECT_FALSE(a0->isUseColorInfo);
        FrameData* a1 = frame("arm", 1);
        EXPECT_EQ(a1->displayIndex, 1);
        EXPECT_EQ(a1->blendFunc.src, GLenum(GL_SRC_ALPHA)) << "the tool's additive blending";
        EXPECT_EQ(a1->blendFunc.dst, GLenum(GL_ONE));
        EXPECT_TRUE(a1->isUseColorInfo);
        EXPECT_EQ(a1->a, 50);
        EXPECT_EQ(a1->r, 100);
        EXPECT_EQ(frame("hand", 0)->tweenEasing, cocostudio::tweenfunc::Sine_EaseInOut) << "the tool's easing 2";

        TextureData* hand = manager()->getTextureData("hand");
        ASSERT_NE(hand, nullptr);
        EXPECT_FLOAT_EQ(hand->pivotX, 5.0f / 20);
        EXPECT_FLOAT_EQ(hand->pivotY, (10.0f - 2) / 10);
        ASSERT_EQ(hand->contourDataList.size(), 1u);
        ASSERT_EQ(hand->getContourData(0)->vertexList.size(), 2u);
        EXPECT_EQ(hand->getContourData(0)->vertexList[1], Vec2(3, -4));
        TextureData* arm0 = manager()->getTextureData("arm");
        ASSERT_NE(arm0, nullptr);
        EXPECT_FLOAT_EQ(arm0->pivotX, 0.5f) << "an image of no size keeps the middle";
    }
};

} // namespace

TEST_F(XmlArmatureTest, DocumentIsReadIntoTheDataClasses)
{
    dir.write("robot/Robot.xml", kRobotXml);
    manager()->addArmatureFileInfo("robot/Robot.xml");
    expectRobotData();
    const auto& list = DataReaderHelper::getConfigFileList();
    EXPECT_NE(std::find(list.begin(), list.end(), "robot/Robot.xml"), list.end());
}

TEST_F(XmlArmatureTest, AsynchronousLoadBringsTheSameData)
{
    dir.write("robot/Robot.xml", kRobotXml);
    float progress = -1;
    manager()->addArmatureFileInfoAsync("robot/missing.png", "robot/missing.plist", "robot/Robot.xml",
                                        [&](float p) { progress = p; });
    EXPECT_EQ(manager()->getArmatureData("Robot"), nullptr) << "data arrives on the main thread, later";
    waitFor([&] { return progress >= 0; });
    EXPECT_FLOAT_EQ(progress, 1.0f);
    expectRobotData();
}

TEST_F(XmlArmatureTest, BonesOfAPlayingArmatureLieWhereTheFileDrewThem)
{
    dir.write("robot/Robot.xml", kRobotXml);
    manager()->addArmatureFileInfo("robot/Robot.xml");
    Armature* robot = Armature::create("Robot");
    ASSERT_NE(robot, nullptr);
    scene->addChild(robot);
    robot->getAnimation()->play("wave");
    step(2);
    // At the first frame the hand's origin, composed through its parents, is where the file put it.
    Bone* hand = robot->getBone("hand");
    ASSERT_NE(hand, nullptr);
    const Mat4& m = hand->getNodeToArmatureTransform();
    EXPECT_NEAR(m.m[12], 150, 0.5);
    EXPECT_NEAR(m.m[13], -30, 0.5);
}

// The reader's position scale applies to the whole armature space: a bone's frame, turned into
// its parent's space, lies twice as far from the parent at scale 2, and the playing bones land at
// twice the file's positions.
TEST_F(XmlArmatureTest, PositionReadScaleScalesTheArmatureSpaceWhole)
{
    dir.write("robot/Robot.xml", kRobotXml);
    DataReaderHelper::setPositionReadScale(2);
    manager()->addArmatureFileInfo("robot/Robot.xml");
    DataReaderHelper::setPositionReadScale(1);
    const Vec2 hand = inParent({150, -30}, {130, -40}, 30) * 2;
    ASSERT_NE(frame("hand", 0), nullptr);
    EXPECT_NEAR(frame("hand", 0)->x, hand.x, 1e-3);
    EXPECT_NEAR(frame("hand", 0)->y, hand.y, 1e-3);

    Armature* robot = Armature::create("Robot");
    ASSERT_NE(robot, nullptr);
    scene->addChild(robot);
    robot->getAnimation()->play("wave");
    step(2);
    const Mat4& m = robot->getBone("hand")->getNodeToArmatureTransform();
    EXPECT_NEAR(m.m[12], 300, 0.5);
    EXPECT_NEAR(m.m[13], -60, 0.5);
}

namespace {

struct ToolVersionCase {
    const char* label;
    const char* version; // the root's attribute; null: none
    float x;
};

class XmlToolVersionTest : public XmlArmatureTest, public ::testing::WithParamInterface<ToolVersionCase> {};

} // namespace

// Version 2.0 of the tool and later write positions under "cocos2d_x"/"cocos2d_y"; earlier ones
// under "x"/"y". A document without a version is of the later kind.
TEST_P(XmlToolVersionTest, VersionChoosesThePositionAttributes)
{
    const ToolVersionCase& c = GetParam();
    std::string version = c.version ? std::string(" version=\"") + c.version + "\"" : "";
    dir.write("v.xml", "<skeleton" + version + R"(><armatures><armature name="V"><b name="root"/></armature></armatures>
        <animations><animation name="V"><mov name="m" dr="1"><b name="root">
          <f x="1" y="2" cocos2d_x="10" cocos2d_y="20" dr="1"/></b></mov></animation></animations></skeleton>)");
    manager()->addArmatureFileInfo("v.xml");
    ASSERT_NE(manager()->getAnimationData("V"), nullptr);
    FrameData* f = manager()->getAnimationData("V")->getMovement("m")->getMovementBoneData("root")->getFrameData(0);
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->x, c.x);
    EXPECT_FLOAT_EQ(f->y, c.x == 1 ? -2 : -20);
}

INSTANTIATE_TEST_SUITE_P(Versions, XmlToolVersionTest,
                         ::testing::Values(ToolVersionCase{"none", nullptr, 10}, ToolVersionCase{"one", "1.0", 1},
                                           ToolVersionCase{"two", "2.0", 10}, ToolVersionCase{"later", "2.5", 10}),
                         [](const ::testing::TestParamInfo<ToolVersionCase>& info) {
                             return testnames::fromLabel(info.param.label);
                         });

// A movement bone's speed scale is held within the bounds the JSON reader keeps it in, so that
// durations scaled by it stay within int when the movement plays.
TEST_F(XmlArmatureTest, MovementBoneScaleIsHeldWithinItsBounds)
{
    dir.write("scaled.xml", R"(<skeleton><armatures><armature name="S"><b name="up"/><b name="down"/><b name="plain"/>
        </armature></armatures><animations><animation name="S"><mov name="m" dr="4" drTW="10">
          <b name="up" sc="1e30"><f dr="2"/><f dr="2"/></b>
          <b name="down" sc="-1e30"><f dr="2"/><f dr="2"/></b>
          <b name="plain" sc="2.5"><f dr="2"/><f dr="2"/></b>
        </mov></animation></animations></skeleton>)");
    manager()->addArmatureFileInfo("scaled.xml");
    ASSERT_NE(manager()->getAnimationData("S"), nullptr);
    MovementData* movement = manager()->getAnimationData("S")->getMovement("m");
    ASSERT_NE(movement, nullptr);
    const struct {
        const char* bone;
        float scale;
    } cases[] = {{"up", 1000.0f}, {"down", -1000.0f}, {"plain", 2.5f}};
    for (const auto& c : cases) {
        ASSERT_NE(movement->getMovementBoneData(c.bone), nullptr) << c.bone;
        EXPECT_EQ(movement->getMovementBoneData(c.bone)->scale, c.scale) << c.bone;
    }

    Armature* armature = Armature::create("S");
    ASSERT_NE(armature, nullptr);
    scene->addChild(armature);
    armature->getAnimation()->play("m");
    step(3);
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
}

namespace {

struct BadXmlCase {
    const char* label;
    std::string text;
    bool loadsArmature; // whether armature "B" is there afterwards
};

class BadXmlTest : public XmlArmatureTest, public ::testing::WithParamInterface<BadXmlCase> {};

std::string nested(int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<b>";
        close += "</b>";
    }
    return "<skeleton><armatures><armature name=\"B\">" + open + close + "</armature></armatures></skeleton>";
}

} // namespace

TEST_P(BadXmlTest, LoadsWhatIsSoundAndNeverCrashes)
{
    const BadXmlCase& c = GetParam();
    dir.write("bad.xml", c.text);
    manager()->addArmatureFileInfo("bad.xml");
    EXPECT_EQ(manager()->getArmatureData("B") != nullptr, c.loadsArmature);
    if (c.loadsArmature) {
        // Whatever the document said, an armature made from it plays a few frames.
        Armature* armature = Armature::create("B");
        ASSERT_NE(armature, nullptr);
        scene->addChild(armature);
        if (armature->getAnimation()->getMovementCount() > 0) armature->getAnimation()->playWithIndex(0);
        step(3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BadXmlTest,
    ::testing::Values(
        BadXmlCase{"not xml", "this is { not xml", false}, BadXmlCase{"empty", "", false},
        BadXmlCase{"unclosed", "<skeleton><armatures><armature name=\"B\">", false},
        BadXmlCase{"no sections", "<skeleton><other/></skeleton>", false},
        BadXmlCase{"nested too deep", nested(2000), false},
        BadXmlCase{
            "armature only",
            "<skeleton><armatures><armature name=\"B\"><b name=\"x\" parent=\"x\"/></armature></armatures></skeleton>",
            true},
        BadXmlCase{
            "animation without its armature",
            "<skeleton><animations><animation name=\"Other\"><mov name=\"m\"><b name=\"x\"><f dr=\"1\"/></b></mov>"
            "</animation></animations></skeleton>",
            false},
        BadXmlCase{
            "wild numbers",
            "<skeleton><armatures><armature name=\"B\"><b name=\"p\" z=\"99999999999\"/><b name=\"c\" parent=\"p\"/>"
            "</armature></armatures><animations><animation name=\"B\"><mov name=\"m\" dr=\"-5\" lp=\"x\" twE=\"77777\">"
            "<b name=\"p\"><f dr=\"2147483647\" kX=\"nan\" kY=\"inf\" cocos2d_x=\"1e39\"/><f dr=\"2147483647\"/></b>"
            "<b name=\"c\"><f dr=\"0\"/><f dr=\"-3\" z=\"-99999999\" bd=\"-1\"><colorTransform a=\"99999\" "
            "aM=\"-99999\"/></f></b>"
            "<b name=\"c\"><f/></b><b name=\"ghost\"></b></mov></animation></animations>"
            "<TextureAtlas><SubTexture name=\"t\" width=\"0\" height=\"-0\"/><SubTexture/></TextureAtlas></skeleton>",
            true}),
    [](const ::testing::TestParamInfo<BadXmlCase>& info) { return testnames::fromLabel(info.param.label); });
