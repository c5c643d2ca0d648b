// Armature playback timed tick by tick: a movement's progress maps onto its key frames over
// (duration - 1) frames, as content made with the editor expects.
#include <vector>

#include "armature_fixture.h"

using namespace cocos2d;
using namespace cocostudio;

namespace {

// One bone that moves x 0 -> 100 over frames 0-10 and back to 0 at frame 20, in a looping
// movement of 20 frames; `scale` and `to` are the movement's speed scale and blend-in frames.
std::string swingDocument(float scale, int to)
{
    char movement[512];
    snprintf(movement, sizeof(movement),
             R"({"name": "swing", "dr": 20, "lp": true, "to": %d, "drTW": 20, "twE": 0, "sc": %g,
                 "mov_bone_data": [{"name": "arm", "dl": 0, "frame_data": [
                   {"fi": 0, "dr": 10, "x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "dI": 0, "twE": 0},
                   {"fi": 10, "dr": 10, "x": 100, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "dI": 0, "twE": 0},
                   {"fi": 20, "dr": 0, "x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "dI": 0, "twE": 0}]}]})",
             to, scale);
    return std::string(R"({"content_scale": 1, "armature_data": [{"name": "swinger", "strVersion": "1.6.0.0",
        "version": 1.6, "bone_data": [{"name": "arm", "parent": "", "x": 0, "y": 0, "z": 0, "cX": 1,
        "cY": 1, "kX": 0, "kY": 0, "dI": 0, "display_data": []}]}],
        "animation_data": [{"name": "swinger", "mov_data": [)") +
           movement + R"(]}], "texture_data": [], "config_file_path": []})";
}

class ArmatureTimingTest : public ArmatureTest {
protected:
    // The bone's x after each of `ticks` ticks of 1/60 s, the pose before the first tick first.
    std::vector<float> play(float scale, int to, int durationTo, int ticks)
    {
        dir.write("swing/swinger.ExportJson", swingDocument(scale, to));
        manager()->addArmatureFileInfo("swing/swinger.ExportJson");
        Armature* armature = Armature::create("swinger");
        EXPECT_NE(armature, nullptr);
        if (!armature) return {};
        scene->addChild(armature);
        armature->getAnimation()->play("swing", durationTo, 1);
        std::vector<float> xs{armature->getBone("arm")->getTweenData()->x};
        for (int i = 0; i < ticks; ++i) {
            step(1, 1.0f / 60);
            xs.push_back(armature->getBone("arm")->getTweenData()->x);
        }
        return xs;
    }
};

TEST_F(ArmatureTimingTest, LoopingMovementMapsItsProgressOverDurationLessOneFrames)
{
    const std::vector<float> xs = play(1, 0, 0, 21);
    ASSERT_EQ(xs.size(), 22u);
    // tick: 0 .. 10 climb 9.5 a tick, then the way back, the lap closing on frame 19's pose.
    const struct { int tick; float x; } expected[] = {
        {0, 0}, {1, 9.5f}, {2, 19}, {9, 85.5f}, {10, 95}, {11, 95.5f}, {12, 86}, {19, 19.5f}, {20, 10}, {21, 9.5f},
    };
    for (const auto& e : expected) EXPECT_NEAR(xs[size_t(e.tick)], e.x, 1e-3) << "tick " << e.tick;
}

TEST_F(ArmatureTimingTest, ScaledMovementHoldsItsBlendThenMovesAtTheScaledPace)
{
    // Half speed and six frames of blend-in: the first pose holds for twelve ticks.
    const std::vector<float> xs = play(0.5f, 6, -1, 16);
    for (int tick = 0; tick <= 12; ++tick) EXPECT_NEAR(xs[size_t(tick)], 0, 1e-3) << "tick " << tick;
    for (int tick = 13; tick <= 16; ++tick)
        EXPECT_NEAR(xs[size_t(tick)] - xs[size_t(tick - 1)], 4.75f, 1e-3) << "tick " << tick;
}

} // namespace
