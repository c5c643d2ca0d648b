// Armatures that play: movement timing and events, bone poses, hit tests, displays of every kind,
// child armatures, colour and opacity.
#include <cmath>
#include <unordered_map>

#include "armature_fixture.h"
#include "log_capture.h"

using namespace cocos2d;
using namespace cocostudio;

namespace {

struct EventLog {
    std::vector<std::string> entries;  // "<frame>:<type>:<movement>" or "<frame>:event:<name>@<bone>"
    int frame = 0;
};

const char* typeName(MovementEventType t)
{
    return t == START ? "start" : t == COMPLETE ? "complete" : "loop";
}

} // namespace

class RuntimeTest : public ArmatureTest {
protected:
    void SetUp() override
    {
        ArmatureTest::SetUp();
        manager()->addArmatureFileInfo(writeArmature("units", "hero"));
    }

    Armature* addHero(const Vec2& at = Vec2(200, 100))
    {
        Armature* armature = Armature::create("hero");
        EXPECT_NE(armature, nullptr);
        armature->setPosition(at);
        scene->addChild(armature);
        return armature;
    }

    void record(Armature* armature, EventLog* log)
    {
        armature->getAnimation()->setMovementEventCallFunc(
            [log](Armature*, MovementEventType type, const std::string& id) {
                log->entries.push_back(std::to_string(log->frame) + ":" + typeName(type) + ":" + id);
            });
        armature->getAnimation()->setFrameEventCallFunc([log](Bone* bone, const std::string& name, int, int) {
            log->entries.push_back(std::to_string(log->frame) + ":event:" + name + "@" + bone->getName());
        });
    }

    void frames(EventLog* log, int n, float dt = 1.0f / 60)
    {
        for (int i = 0; i < n; ++i) {
            ++log->frame;
            step(1, dt);
        }
    }

    static std::string find(const EventLog& log, const std::string& suffix)
    {
        for (const auto& e : log.entries)
            if (e.size() >= suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0) return e;
        return "";
    }
};

TEST_F(RuntimeTest, CreateMakesTheBonesOfTheData)
{
    Armature* armature = Armature::create("hero");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBoneDic().size(), 8);
    EXPECT_EQ(armature->getChildrenCount(), 8);
    ASSERT_NE(armature->getBone("head"), nullptr);
    EXPECT_EQ(armature->getBone("head")->getParentBone(), armature->getBone("body"));
    EXPECT_EQ(armature->getBone("floor")->getParentBone(), nullptr);
    EXPECT_EQ(armature->getBone("nope"), nullptr);
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 8);
    EXPECT_EQ(armature->getBone("head")->getDisplayRenderNodeType(), CS_DISPLAY_SPRITE);
    EXPECT_EQ(armature->getBone("headpoint")->getDisplayRenderNode(), nullptr);

    EXPECT_EQ(Armature::create("unknown"), nullptr);
    Armature* empty = Armature::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getName(), "new_armature");
    EXPECT_TRUE(empty->getBoneDic().empty());
}

// ---- movement timing

struct TimingCase {
    const char* label;
    const char* movement;
    int durationTo;  // -1: the movement's own (4)
    float speed;
    float timeScale;
    int startFrame;     // frame of the START event (0: during play)
    int completeFrame;  // frame of the COMPLETE event
};

class TimingTest : public RuntimeTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TimingTest, CompleteComesAfterTheMovementsFrames)
{
    const TimingCase& c = GetParam();
    Armature* armature = addHero();
    EventLog log;
    record(armature, &log);
    Director::getInstance()->getScheduler()->setTimeScale(c.timeScale);
    armature->getAnimation()->setSpeedScale(c.speed);
    armature->getAnimation()->play(c.movement, c.durationTo, -1);
    frames(&log, c.completeFrame - 1);
    EXPECT_EQ(find(log, ":complete:" + std::string(c.movement)), "") << "not before frame " << c.completeFrame;
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), c.movement);
    frames(&log, 1);
    EXPECT_EQ(find(log, ":start:" + std::string(c.movement)), std::to_string(c.startFrame) + ":start:" + c.movement);
    EXPECT_EQ(find(log, ":complete:" + std::string(c.movement)),
              std::to_string(c.completeFrame) + ":complete:" + c.movement);
    EXPECT_TRUE(armature->getAnimation()->isComplete());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
    frames(&log, 30);
    EXPECT_EQ(std::count_if(log.entries.begin(), log.entries.end(),
                            [](const std::string& e) { return e.find(":complete:") != std::string::npos; }),
              1);
    Director::getInstance()->getScheduler()->setTimeScale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Movements, TimingTest,
    ::testing::Values(TimingCase{"AttackWithItsBlend", "attack1", -1, 1.0f, 1.0f, 4, 28},
                      TimingCase{"AttackWithoutBlend", "attack1", 0, 1.0f, 1.0f, 0, 24},
                      TimingCase{"HalfSpeed", "attack1", 0, 0.5f, 1.0f, 0, 48},
                      TimingCase{"HalfTimeScale", "hit1", -1, 1.0f, 0.5f, 8, 32},
                      TimingCase{"DoubleSpeed", "dead1", 0, 2.0f, 1.0f, 0, 15}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.label); });

TEST_F(RuntimeTest, LoopingMovementReportsEachLap)
{
    Armature* armature = addHero();
    EventLog log;
    record(armature, &log);
    armature->getAnimation()->play("idle1");  // loops, 30 frames, blend of 4
    frames(&log, 64);
    std::vector<std::string> laps;
    for (const auto& e : log.entries)
        if (e.find(":loop:") != std::string::npos || e.find(":start:") != std::string::npos) laps.push_back(e);
    EXPECT_EQ(laps, (std::vector<std::string>{"4:start:idle1", "34:loop:idle1", "64:loop:idle1"}));
    EXPECT_FALSE(armature->getAnimation()->isComplete());

    // Played once instead: completes.
    EventLog once;
    record(armature, &once);
    armature->getAnimation()->play("idle1", 0, 0);
    frames(&once, 30);
    EXPECT_EQ(find(once, ":complete:idle1"), "30:complete:idle1");
}

TEST_F(RuntimeTest, CallbackMayPlayAnotherMovement)
{
    Armature* armature = addHero();
    std::vector<std::string> seen;
    armature->getAnimation()->setMovementEventCallFunc([&](Armature* a, MovementEventType type, const std::string& id) {
        seen.push_back(std::string(typeName(type)) + ":" + id);
        if (type == COMPLETE && id == "attack1") a->getAnimation()->play("idle1");
        if (type == COMPLETE && id == "hit1") a->removeFromParent();
    });
    armature->getAnimation()->play("attack1", 0, 0);
    step(24);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "idle1");
    step(10);
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
    EXPECT_EQ(seen.back(), "start:idle1");

    // A callback may take the armature off the stage; it lives to the end of the frame.
    armature->retain();
    armature->getAnimation()->play("hit1", 0, 0);
    step(13);
    EXPECT_EQ(armature->getParent(), nullptr);
    EXPECT_EQ(armature->getReferenceCount(), 1u);
    armature->release();
}

TEST_F(RuntimeTest, FrameEventsArriveWithTheirBone)
{
    Armature* armature = addHero();
    EventLog log;
    record(armature, &log);
    armature->getAnimation()->play("attack1", 0, 0);
    frames(&log, 24);
    // Progress maps over duration - 1 frames: the key frame at 12 of 24 is passed on tick 13
    // (played time 23 x 13 / 24), the one at 15 of 30 on tick 16.
    EXPECT_EQ(find(log, ":event:attack@body"), "13:event:attack@body");

    EventLog skill;
    record(armature, &skill);
    armature->getAnimation()->play("skill1", 0, 0);
    frames(&skill, 30);
    EXPECT_EQ(find(skill, ":event:skill@body"), "16:event:skill@body");
}

TEST_F(RuntimeTest, PauseResumeStopAndGoto)
{
    Armature* armature = addHero();
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("attack1", 0, 0);
    step(5);
    animation->pause();
    EXPECT_FALSE(animation->isPlaying());
    float y = armature->getBone("body")->getWorldInfo()->x;
    step(10);
    EXPECT_FLOAT_EQ(armature->getBone("body")->getWorldInfo()->x, y);
    animation->resume();
    EXPECT_TRUE(animation->isPlaying());

    // At frame 12 the body stands 6 to the right of its rest place (key frame x 6).
    animation->gotoAndPause(12);
    EXPECT_NEAR(armature->getBone("body")->getWorldInfo()->x, 6.0f, 0.6f);
    animation->stop();
    EXPECT_TRUE(animation->isComplete());
    animation->gotoAndPlay(500);  // outside: ignored
    animation->playWithIndex(2);
    EXPECT_EQ(animation->getCurrentMovementID(), "attack1");
    animation->playWithIndex(99);  // ignored
    animation->play("no-such-movement");
    EXPECT_EQ(animation->getCurrentMovementID(), "attack1");
    animation->playWithNames({"hit1", "attack1"}, 0, false);
    EXPECT_EQ(animation->getCurrentMovementID(), "hit1");
    step(13);
    EXPECT_EQ(animation->getCurrentMovementID(), "attack1");
}

TEST_F(RuntimeTest, KeyFramesChangeDisplayIndexAndZOrder)
{
    // A document whose "weapon1" shows display 1 and comes to the front from frame 10 on.
    std::string doc = armature_gen::exportJson(armature_gen::Options());
    doc.replace(doc.find("\"name\": \"hero\""), 14, "\"name\": \"swap\"");
    doc.replace(doc.find("\"name\": \"hero\""), 14, "\"name\": \"swap\"");
    const std::string weaponDisplays = "\"display_data\": [{\"name\": \"weapon1.png\"";
    doc.replace(doc.find(weaponDisplays), weaponDisplays.size(),
                "\"display_data\": [{\"name\": \"weapon2.png\", \"displayType\": 0}, {\"name\": \"weapon1.png\"");
    const std::string idle = "{\"name\": \"idle1\"";
    size_t at = doc.find(idle);
    doc.insert(at, "{\"name\": \"swap1\", \"dr\": 20, \"lp\": false, \"to\": 0, \"mov_bone_data\": [{\"name\": \"weapon1\", "
                   "\"frame_data\": [{\"fi\": 0, \"dI\": 0}, {\"fi\": 10, \"dI\": 1, \"z\": 20}, {\"fi\": 20, \"dI\": 1, \"z\": 20}]}]},\n");
    dir.write("units/swap.ExportJson", doc);
    manager()->addArmatureFileInfo("units/swap.ExportJson");
    Armature* armature = Armature::create("swap");
    ASSERT_NE(armature, nullptr);
    scene->addChild(armature);
    Bone* weapon = armature->getBone("weapon1");
    armature->getAnimation()->play("swap1");
    EXPECT_EQ(weapon->getDisplayManager()->getCurrentDisplayIndex(), 0);
    EXPECT_EQ(static_cast<Skin*>(weapon->getDisplayRenderNode())->getDisplayName(), "weapon2.png");
    step(11);
    EXPECT_EQ(weapon->getDisplayManager()->getCurrentDisplayIndex(), 1);
    EXPECT_EQ(static_cast<Skin*>(weapon->getDisplayRenderNode())->getDisplayName(), "weapon1.png");
    EXPECT_EQ(weapon->getLocalZOrder(), 22);  // frame 20 + bone 2
    EXPECT_EQ(armature->getBone("body")->getDisplayRenderNode(), nullptr) << "bones the movement lacks are hidden";
}

TEST_F(RuntimeTest, BlendingBetweenMovementsEasesFromTheCurrentPose)
{
    Armature* armature = addHero();
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("attack1", 0, 0);
    step(12);  // played time 23 x 12 / 24 = 11.5 of the 12 frames to weapon1's turn by 1.2
    float turned = armature->getBone("weapon1")->getWorldInfo()->skewX;
    EXPECT_NEAR(turned, 1.15f, 1e-3f);
    animation->play("idle1", 10, 1);
    step(5);
    float mid = armature->getBone("weapon1")->getWorldInfo()->skewX;
    EXPECT_GT(mid, 0.05f);
    EXPECT_LT(mid, turned);
    step(6);
    EXPECT_NEAR(armature->getBone("weapon1")->getWorldInfo()->skewX, 0.0f, 1e-4f);
}

// ---- bone poses by hand

TEST_F(ArmatureTest, BoneWorldPositionsFollowParentsAndTheArmature)
{
    // Bone "a" at (10, 0), turned by 0.5 rad and scaled by 2; bone "b" at (5, 0) in a's space.
    dir.write("two.ExportJson", R"({"armature_data": [{"name": "two", "version": 1.6, "bone_data": [
        {"name": "a", "parent": "", "x": 10, "y": 0, "kX": 0.5, "kY": -0.5, "cX": 2, "cY": 2},
        {"name": "b", "parent": "a", "x": 5, "y": 0}]}]})");
    manager()->addArmatureFileInfo("two.ExportJson");
    Armature* armature = Armature::create("two");
    ASSERT_NE(armature, nullptr);
    armature->setPosition(Vec2(100, 50));
    armature->setRotation(90);
    armature->setScale(3);
    scene->addChild(armature);
    armature->update(0);

    Bone* b = armature->getBone("b");
    // In the armature: a's matrix turns (5, 0) into (5 * 2 cos 0.5, -5 * 2 sin 0.5), then a's place.
    const float bx = 10 + 10 * std::cos(0.5f);
    const float by = -10 * std::sin(0.5f);
    EXPECT_NEAR(b->getWorldInfo()->x, bx, 1e-4);
    EXPECT_NEAR(b->getWorldInfo()->y, by, 1e-4);
    EXPECT_NEAR(b->getWorldInfo()->scaleX, 2, 1e-6);
    EXPECT_NEAR(b->getWorldInfo()->skewX, 0.5, 1e-6);
    // In the world: scaled by 3, turned a quarter clockwise ((x, y) -> (y, -x)), moved to (100, 50).
    const Vec2 expected(100 + 3 * by, 50 - 3 * bx);
    Vec2 viaArmature = armature->convertToWorldSpace(Vec2(b->getWorldInfo()->x, b->getWorldInfo()->y));
    EXPECT_NEAR(viaArmature.x, expected.x, 1e-3);
    EXPECT_NEAR(viaArmature.y, expected.y, 1e-3);
    Vec3 origin(0, 0, 0);
    b->getNodeToWorldTransform().transformPoint(&origin);
    EXPECT_NEAR(origin.x, expected.x, 1e-3);
    EXPECT_NEAR(origin.y, expected.y, 1e-3);
}

TEST_F(ArmatureTest, MalformedBoneTreesStillBuild)
{
    dir.write("loop.ExportJson", R"({"armature_data": [{"name": "loop", "version": 1.6, "bone_data": [
        {"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}, {"name": "c", "parent": "missing"},
        {"name": "c", "parent": ""}]}]})");
    manager()->addArmatureFileInfo("loop.ExportJson");
    Armature* armature = Armature::create("loop");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBoneDic().size(), 3);
    armature->update(1.0f / 60);
}

namespace {
// Registers armature `name` of one bone "b" whose one display is armature `inner`.
void addNestingArmature(const std::string& name, const std::string& inner)
{
    ArmatureData* data = ArmatureData::create();
    data->name = name;
    BoneData* bone = BoneData::create();
    bone->name = "b";
    ArmatureDisplayData* display = ArmatureDisplayData::create();
    display->displayName = inner;
    bone->addDisplayData(display);
    data->addBoneData(bone);
    ArmatureDataManager::getInstance()->addArmatureData(name, data);
}

// Armatures inside `armature`, following the first display of bone "b" down.
int nestedArmatures(Armature* armature)
{
    int depth = 0;
    for (Bone* b = armature->getBone("b"); b; b = armature->getBone("b")) {
        auto* display = b->getDisplayManager()->getDecorativeDisplayByIndex(0);
        auto* inner = display ? dynamic_cast<Armature*>(display->getDisplay()) : nullptr;
        if (!inner) break;
        armature = inner;
        ++depth;
    }
    return depth;
}
} // namespace

// A bone whose display is an armature that already holds it (itself, or one further out) would
// make armatures without end: such a display is left empty, with a log line, and so is one nested
// more than 16 levels deep; the armature still builds and plays.
TEST_F(ArmatureTest, ArmatureDisplaysThatNestWithoutEndAreLeftEmpty)
{
    addNestingArmature("self", "self");
    addNestingArmature("ping", "pong");
    addNestingArmature("pong", "ping");
    // Chains of armatures, each the display of the one before; the last has one bone and no display.
    auto addChain = [](const std::string& prefix, int armatures) {
        for (int i = 0; i + 1 < armatures; ++i)
            addNestingArmature(prefix + std::to_string(i), prefix + std::to_string(i + 1));
        ArmatureData* last = ArmatureData::create();
        last->name = prefix + std::to_string(armatures - 1);
        BoneData* bone = BoneData::create();
        bone->name = "b";
        last->addBoneData(bone);
        ArmatureDataManager::getInstance()->addArmatureData(last->name, last);
    };
    addChain("fits", 17); // 16 armatures inside the outermost
    addChain("past", 18); // one more
    addChain("long", 26);
    const struct {
        const char* name;
        int nested;
        bool leftEmpty;
    } cases[] = {{"self", 0, true}, {"ping", 1, true}, {"fits0", 16, false}, {"past0", 16, true}, {"long0", 16, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Armature* armature = nullptr;
        {
            LogCapture log;
            armature = Armature::create(c.name);
            ASSERT_NE(armature, nullptr);
            EXPECT_EQ(log.contains("left empty"), c.leftEmpty) << log.text();
        }
        EXPECT_EQ(nestedArmatures(armature), c.nested);
        scene->addChild(armature);
        step(2);
        armature->removeFromParent();
    }
}

namespace {
// Levels of the deepest bone below its top bone (a top bone is at 0).
int deepestChain(Armature* armature)
{
    std::unordered_map<Bone*, int> levels;
    int deepest = 0;
    for (auto& entry : armature->getBoneDic()) {
        // Up to the first bone whose level is known, then down again.
        std::vector<Bone*> path;
        Bone* b = entry.second;
        for (; b && !levels.count(b); b = b->getParentBone()) path.push_back(b);
        int level = b ? levels[b] : -1;
        for (auto it = path.rbegin(); it != path.rend(); ++it) levels[*it] = ++level;
        deepest = std::max(deepest, level);
    }
    return deepest;
}
} // namespace

// Bone updates and removals walk a chain recursively: a chain of 100,000 parents (listed from the
// top or from the bottom) is cut into chains no deeper than the bound, every bone kept, with a
// log line; the armature then plays and is torn down like any other.
TEST_F(ArmatureTest, ChainsOfParentsAreCutAtTheBound)
{
    constexpr int kBones = 100000;
    LogCapture log;
    for (bool topFirst : {true, false}) {
        SCOPED_TRACE(topFirst ? "listed from the top" : "listed from the bottom");
        log.clear();
        ArmatureData* data = ArmatureData::create();
        data->name = topFirst ? "chain_down" : "chain_up";
        for (int i = 0; i < kBones; ++i) {
            BoneData* bone = BoneData::create();
            bone->name = "b" + std::to_string(i);
            if (topFirst && i > 0) bone->parentName = "b" + std::to_string(i - 1);
            if (!topFirst && i + 1 < kBones) bone->parentName = "b" + std::to_string(i + 1);
            data->addBoneData(bone);
        }
        manager()->addArmatureData(data->name, data);
        Armature* armature = Armature::create(data->name);
        ASSERT_NE(armature, nullptr);
        EXPECT_EQ(armature->getBoneDic().size(), ssize_t(kBones));
        EXPECT_EQ(deepestChain(armature), 256);
        scene->addChild(armature);
        step(2);
        armature->removeBone(armature->getBone(topFirst ? "b0" : "b99999"), true);
        armature->removeFromParent();
        EXPECT_TRUE(log.contains("more than 256 levels")) << log.text();
    }
}

// A script building its own tree: a bone hangs at most 256 levels below its top bone; one past
// that, or one that is its new parent's ancestor, stays where it was, with a log line.
TEST_F(ArmatureTest, AChildBoneIsRefusedPastTheBoundOrAsItsOwnAncestor)
{
    LogCapture log;
    std::vector<Bone*> chain; // chain[i] hangs i levels below chain[0]
    for (int i = 0; i <= 257; ++i) {
        chain.push_back(Bone::create("b" + std::to_string(i)));
        if (i > 0) chain[size_t(i) - 1]->addChildBone(chain.back());
    }
    EXPECT_EQ(chain[256]->getParentBone(), chain[255]);
    EXPECT_EQ(chain[257]->getParentBone(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_TRUE(log.contains("more than 256 levels")) << log.text();

    // A bone with a child of its own fits one level less deep.
    Bone* pair = Bone::create("pair");
    pair->addChildBone(Bone::create("pair_child"));
    chain[255]->addChildBone(pair);
    EXPECT_EQ(pair->getParentBone(), nullptr);
    chain[254]->addChildBone(pair);
    EXPECT_EQ(pair->getParentBone(), chain[254]);

    log.clear();
    chain[5]->addChildBone(chain[0]);
    EXPECT_EQ(chain[0]->getParentBone(), nullptr);
    EXPECT_FALSE(chain[0]->getChildrenBone().empty());
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_TRUE(log.contains("its own ancestor")) << log.text();
    chain[0]->update(0);
}

// ---- hit tests and bounding boxes

TEST_F(RuntimeTest, BoneAtPointIsTheTopmostShownSprite)
{
    Armature* armature = addHero(Vec2(200, 100));
    armature->getAnimation()->stop();
    armature->update(0);
    // Rest pose: body box 40 x 60 centred at (0, 40); head 30 x 30 centred at (0, 85).
    struct Probe {
        Vec2 world;
        const char* bone;
    };
    for (const Probe& p : {Probe{Vec2(200, 140), "body"}, Probe{Vec2(200, 185), "head"}, Probe{Vec2(219, 111), "body"},
                           Probe{Vec2(260, 140), nullptr}, Probe{Vec2(200, 60), nullptr}}) {
        Bone* hit = armature->getBoneAtPoint(p.world.x, p.world.y);
        EXPECT_EQ(hit ? hit->getName() : std::string("none"), p.bone ? p.bone : "none") << p.world.x << "," << p.world.y;
    }
    auto nameAt = [](Armature* a, float x, float y) {
        Bone* bone = a->getBoneAtPoint(x, y);
        return bone ? bone->getName() : std::string("none");
    };
    // Where body and head meet (y 70 in the armature), the one in front wins.
    EXPECT_EQ(nameAt(armature, 200, 170), "head");
    armature->getBone("head")->setLocalZOrder(-5);
    armature->sortAllChildren();
    EXPECT_EQ(nameAt(armature, 200, 170), "body");
    // Only the shown display counts; a hidden one or a node display never hits.
    armature->getBone("body")->changeDisplayByIndex(-1, true);
    EXPECT_EQ(armature->getBoneAtPoint(200, 140), nullptr);
    armature->getBone("body")->addDisplay(Node::create(), 0);
    armature->getBone("body")->changeDisplayByIndex(0, true);
    EXPECT_EQ(armature->getBoneAtPoint(200, 140), nullptr);

    // Mirrored armature: the weapon on the other side.
    Armature* mirrored = addHero(Vec2(500, 100));
    mirrored->getAnimation()->stop();
    mirrored->setScaleX(-1);
    mirrored->update(0);
    EXPECT_EQ(nameAt(mirrored, 475, 140), "weapon1");
    EXPECT_EQ(nameAt(mirrored, 525, 140), "weapon2");
}

TEST_F(RuntimeTest, BoundingBoxCoversTheShownDisplays)
{
    Armature* armature = addHero(Vec2(0, 0));
    armature->getAnimation()->stop();
    armature->update(0);
    Rect box = armature->getBoundingBox();
    // Body, head, weapons and flag: x from -30 (weapon2) to 30 (weapon1), y from 10 to 100 (head).
    EXPECT_NEAR(box.getMinX(), -30, 0.01);
    EXPECT_NEAR(box.getMaxX(), 30, 0.01);
    EXPECT_NEAR(box.getMinY(), 10, 0.01);
    EXPECT_NEAR(box.getMaxY(), 100, 0.01);
    armature->setPosition(Vec2(10, 20));
    armature->setScale(2);
    box = armature->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 10 - 60, 0.01);
    EXPECT_NEAR(box.getMaxY(), 20 + 200, 0.01);
}

// ---- displays of every kind

TEST_F(RuntimeTest, DisplaysAreAddedChangedAndRemoved)
{
    Armature* armature = addHero();
    Bone* weapon = armature->getBone("weapon1");
    ArmatureData* data = manager()->getArmatureData("hero");
    // Another bone's display data as display 1, by index and by name.
    weapon->addDisplay(data->getBoneData("flag")->getDisplayData(0), 1);
    EXPECT_EQ(weapon->getDisplayManager()->getDecorativeDisplayList().size(), 2);
    weapon->changeDisplayByIndex(1, true);
    EXPECT_EQ(static_cast<Skin*>(weapon->getDisplayRenderNode())->getDisplayName(), "flag.png");
    weapon->changeDisplayByName("weapon1.png", true);
    EXPECT_EQ(weapon->getDisplayManager()->getCurrentDisplayIndex(), 0);
    // Replacing the shown display shows the new one.
    weapon->addDisplay(data->getBoneData("head")->getDisplayData(0), 0);
    EXPECT_EQ(static_cast<Skin*>(weapon->getDisplayRenderNode())->getDisplayName(), "head.png");
    // A skin made by hand.
    Skin* skin = Skin::createWithSpriteFrameName("body.png");
    ASSERT_NE(skin, nullptr);
    weapon->addDisplay(skin, 2);
    weapon->changeDisplayByIndex(2, true);
    EXPECT_EQ(weapon->getDisplayRenderNode(), skin);
    EXPECT_EQ(skin->getBone(), weapon);
    // Removing the shown display hides the bone.
    weapon->removeDisplay(2);
    EXPECT_EQ(weapon->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(weapon->getDisplayRenderNodeType(), CS_DISPLAY_MAX);
    weapon->changeDisplayByIndex(7, true);  // no such display: hidden, no crash
    EXPECT_EQ(weapon->getDisplayRenderNode(), nullptr);
    // A frame the sheets lack gives an empty display.
    auto* missing = SpriteDisplayData::create();
    missing->displayName = "nowhere.png";
    weapon->addDisplay(missing, 0);
    weapon->changeDisplayByIndex(0, true);
    EXPECT_EQ(weapon->getDisplayRenderNode(), nullptr);
    step(2);
}

TEST_F(RuntimeTest, NodeDisplayIsDrawnByTheBoneAndFollowsTheArmatureOnStage)
{
    Armature* armature = addHero(Vec2(300, 200));
    armature->getAnimation()->stop();
    Node* playground = Node::create();
    playground->retain();
    Bone* floor = armature->getBone("floor");
    floor->addDisplay(playground, 0);
    floor->changeDisplayByIndex(0, true);
    EXPECT_EQ(floor->getDisplayRenderNode(), playground);
    EXPECT_EQ(playground->getParent(), nullptr);
    EXPECT_EQ(armature->getChildren().getIndex(playground), CC_INVALID_INDEX);
    EXPECT_FALSE(playground->isRunning()) << "showing it does not enter it; its owner does";
    playground->onEnter();
    step();

    // A scene pushed over the stage takes the armature, and its node display, off the stage.
    Director::getInstance()->pushScene(Scene::create());
    step(2);
    EXPECT_FALSE(armature->isRunning());
    EXPECT_FALSE(playground->isRunning());
    Director::getInstance()->popScene();
    step(2);
    EXPECT_TRUE(armature->isRunning());
    EXPECT_TRUE(playground->isRunning());

    // The bone's transform reaches the node: moving the bone moves the node's drawing place.
    floor->setPosition(Vec2(7, 9));
    step();
    Mat4 toParent = playground->getNodeToParentTransform();
    EXPECT_NEAR(toParent.m[12], 7, 1e-4);
    EXPECT_NEAR(toParent.m[13], 9, 1e-4);

    playground->onExit();
    floor->removeDisplay(0);
    EXPECT_EQ(floor->getDisplayRenderNode(), nullptr);
    armature->removeFromParent();
    EXPECT_FALSE(playground->isRunning());
    playground->release();
}

TEST_F(RuntimeTest, ParticleDisplayNamesTheArmatureWithoutBeingItsChild)
{
    Armature* armature = addHero();
    ParticleSystemQuad* particles = ParticleSystemQuad::createWithTotalParticles(8);
    ASSERT_NE(particles, nullptr);
    particles->retain();
    Bone* weapon = armature->getBone("weapon1");
    weapon->addDisplay(particles, 1);
    weapon->changeDisplayByIndex(1, true);
    EXPECT_EQ(weapon->getDisplayRenderNodeType(), CS_DISPLAY_PARTICLE);
    EXPECT_EQ(particles->getParent(), armature);
    EXPECT_EQ(armature->getChildren().getIndex(particles), CC_INVALID_INDEX);
    step(3);
    weapon->removeDisplay(1);
    EXPECT_EQ(particles->getParent(), nullptr) << "no pointer to the armature is left behind";
    particles->release();
}

TEST_F(RuntimeTest, ChildArmaturePlaysWithItsParent)
{
    armature_gen::Options pieceOptions;
    pieceOptions.name = "piece";
    manager()->addArmatureFileInfo(writeArmature("units", pieceOptions));
    Armature* armature = addHero(Vec2(100, 100));
    armature->getAnimation()->stop();
    Armature* piece = Armature::create("piece");
    ASSERT_NE(piece, nullptr);
    Bone* flag = armature->getBone("flag");
    flag->addDisplay(piece, 0);
    flag->changeDisplayByIndex(0, true);
    EXPECT_EQ(flag->getChildArmature(), piece);
    EXPECT_EQ(piece->getParentBone(), flag);
    EXPECT_EQ(flag->getDisplayRenderNodeType(), CS_DISPLAY_ARMATURE);
    EXPECT_FALSE(piece->isRunning()) << "updated by its parent, never scheduled itself";

    EventLog log;
    record(piece, &log);
    piece->getAnimation()->play("attack1", 0, 0);
    frames(&log, 24);
    EXPECT_EQ(find(log, ":complete:attack1"), "24:complete:attack1");

    // Placed by the parent's bone: flag rest place (-15, 40) from body at (0, 40).
    armature->update(0);
    Vec2 world = piece->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(world.x, 100 - 15, 1e-3);
    EXPECT_NEAR(world.y, 100 + 80, 1e-3);
    Rect box = armature->getBoundingBox();
    EXPECT_GT(box.getMaxY(), 100 + 80 + 90) << "the child armature's displays count in the box";

    flag->changeDisplayByIndex(-1, true);
    EXPECT_EQ(flag->getChildArmature(), nullptr);
}

TEST_F(RuntimeTest, ColourAndOpacityReachEverySkin)
{
    Armature* armature = addHero();
    armature->getAnimation()->stop();
    armature->setOpacity(128);
    armature->setColor(Color3B(255, 0, 128));
    for (const char* name : {"body", "head", "weapon1", "weapon2", "flag"}) {
        Node* skin = armature->getBone(name)->getDisplayRenderNode();
        ASSERT_NE(skin, nullptr) << name;
        EXPECT_EQ(skin->getDisplayedOpacity(), 128) << name;
        EXPECT_EQ(skin->getDisplayedColor(), Color3B(255, 0, 128)) << name;
    }
    // A display shown later gets them too, and key-frame alpha multiplies in.
    armature->getBone("weapon1")->changeDisplayByIndex(-1, true);
    armature->getBone("weapon1")->changeDisplayByIndex(0, true);
    EXPECT_EQ(armature->getBone("weapon1")->getDisplayRenderNode()->getDisplayedOpacity(), 128);
    armature->getAnimation()->play("dead1", 0, 0);
    step(30);
    // The movement ends on played time 29 of 30: alpha 255 - 175 x 29 / 30 = 85 (key frame 30 says 80).
    EXPECT_EQ(armature->getBone("body")->getDisplayRenderNode()->getDisplayedOpacity(), 128 * 85 / 255);
}

TEST_F(RuntimeTest, BonesAreMovedBetweenParentsAndRemoved)
{
    Armature* armature = addHero(Vec2(0, 0));
    armature->getAnimation()->stop();
    Bone* body = armature->getBone("body");
    Bone* head = armature->getBone("head");
    Bone* floor = armature->getBone("floor");
    // The head under the floor bone: its place is then relative to the floor (at the origin).
    armature->changeBoneParent(head, "floor");
    EXPECT_EQ(head->getParentBone(), floor);
    EXPECT_FALSE(body->getChildrenBone().contains(head));
    armature->update(0);
    EXPECT_NEAR(head->getWorldInfo()->y, 45, 1e-4);
    // A bone never becomes its own ancestor.
    armature->changeBoneParent(floor, "head");
    EXPECT_EQ(floor->getParentBone(), nullptr);
    armature->changeBoneParent(head, "");
    EXPECT_EQ(head->getParentBone(), nullptr);

    // Removing the body with its children takes the weapons and the flag along.
    armature->removeBone(body, true);
    EXPECT_EQ(armature->getBone("body"), nullptr);
    EXPECT_EQ(armature->getBone("weapon1"), nullptr);
    EXPECT_NE(armature->getBone("head"), nullptr);
    EXPECT_EQ(armature->getChildrenCount(), 3);  // head with its headpoint, and floor
    armature->getAnimation()->play("attack1");
    step(30);

    // A bone made by hand, added under the floor.
    Bone* extra = Bone::create("extra");
    armature->addBone(extra, "floor");
    EXPECT_EQ(extra->getArmature(), armature);
    EXPECT_EQ(extra->getParentBone(), floor);
    armature->addBone(Bone::create("extra"), "");  // a second bone of that name is refused
    EXPECT_EQ(armature->getBoneDic().size(), 4);
}

TEST_F(RuntimeTest, IgnoredBoneKeepsItsDisplayInMovementsThatLackIt)
{
    std::string doc = armature_gen::exportJson(armature_gen::Options());
    doc.replace(doc.find("\"name\": \"hero\""), 14, "\"name\": \"part\"");
    doc.replace(doc.find("\"name\": \"hero\""), 14, "\"name\": \"part\"");
    const std::string idle = "{\"name\": \"idle1\"";
    doc.insert(doc.find(idle), "{\"name\": \"only_head\", \"dr\": 10, \"lp\": true, \"to\": 0, \"mov_bone_data\": "
                               "[{\"name\": \"head\", \"frame_data\": [{\"fi\": 0, \"twE\": 4}, {\"fi\": 10, \"y\": 10}]}]},\n");
    dir.write("units/part.ExportJson", doc);
    manager()->addArmatureFileInfo("units/part.ExportJson");
    Armature* armature = Armature::create("part");
    ASSERT_NE(armature, nullptr);
    scene->addChild(armature);
    // The first movement lacks the weapons: they start hidden.
    EXPECT_EQ(armature->getBone("weapon1")->getDisplayRenderNode(), nullptr);
    armature->getBone("weapon1")->changeDisplayByIndex(0, false);
    armature->getBone("weapon2")->changeDisplayByIndex(0, false);
    armature->getBone("weapon1")->setIgnoreMovementBoneData(true);
    armature->getAnimation()->play("only_head");
    EXPECT_NE(armature->getBone("weapon1")->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(armature->getBone("weapon2")->getDisplayRenderNode(), nullptr);
    // Quadratic easing in (twE 4, given on the segment's first key frame): five ticks are played
    // time 9 x 5 / 10 = 4.5 of 10, eased to 0.45 squared of the way up.
    step(5);
    EXPECT_NEAR(armature->getBone("head")->getWorldInfo()->y, 85 + 10 * 0.45f * 0.45f, 1e-3f);
}

TEST_F(RuntimeTest, DisplaysKeptByOthersForgetAGoneBone)
{
    Skin* skin = nullptr;
    Armature* child = nullptr;
    {
        Armature* armature = Armature::create("hero");
        skin = static_cast<Skin*>(armature->getBone("head")->getDisplayRenderNode());
        skin->retain();
        child = Armature::create("hero");
        child->retain();
        armature->getBone("flag")->addDisplay(child, 1);
        EXPECT_EQ(child->getParentBone(), armature->getBone("flag"));
    }
    step();  // the armature goes with the frame's autorelease pool
    EXPECT_EQ(skin->getBone(), nullptr);
    EXPECT_EQ(child->getParentBone(), nullptr);
    child->convertToWorldSpace(Vec2::ZERO);
    skin->convertToWorldSpace(Vec2::ZERO);
    skin->release();
    child->release();
}
