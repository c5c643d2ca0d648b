// An armature a script built from its own data, drawn offscreen on the start-up's view: a green
// body and an orange arm that has swung out to its farthest point. The frame is kept as
// "armature_script.png" in the build folder for a developer to look at; the checks below are the
// parts' places in the pixels.
#include "../lua/lua_offscreen_fixture.h"

namespace {
class ArmatureScriptOffscreenTest : public LuaOffscreenTest {
protected:
    void TearDown() override
    {
        eval("ccs.ArmatureDataManager:destroyInstance()");
        LuaOffscreenTest::TearDown();
    }
};
} // namespace

TEST_F(ArmatureScriptOffscreenTest, ScriptMadeArmatureSwingsItsArm)
{
    fixture::solidPng(dir, "body.png", 60, 100, {40, 170, 80, 255});
    fixture::solidPng(dir, "arm.png", 20, 40, {240, 140, 30, 255});
    eval(R"(
        local frames = cc.SpriteFrameCache:getInstance()
        frames:addSpriteFrame(cc.SpriteFrame:create("body.png", cc.rect(0, 0, 60, 100)), "body.png")
        frames:addSpriteFrame(cc.SpriteFrame:create("arm.png", cc.rect(0, 0, 20, 40)), "arm.png")
        scene:addChild(cc.LayerColor:create(cc.c4b(30, 30, 40, 255)))

        local armature = ccs.ArmatureData:create()
        armature.name = "puppet"
        local animation = ccs.AnimationData:create()
        animation.name = "puppet"
        local movement = ccs.MovementData:create()
        movement.name = "wave"
        movement.duration, movement.durationTween, movement.durationTo, movement.loop = 20, 20, 0, true
        -- The arm swings x 0 -> 100 and back, 50 points up; the body stays.
        for _, part in ipairs({{"body", "body.png", {0, 0, 0}}, {"arm", "arm.png", {0, 100, 0}}}) do
            local bone = ccs.BoneData:create()
            bone.name = part[1]
            bone.zOrder = part[1] == "arm" and 1 or 0
            local skin = ccs.SpriteDisplayData:create()
            skin.displayName = part[2]
            bone:addDisplayData(skin)
            armature:addBoneData(bone)
            local track = ccs.MovementBoneData:create()
            track.name = part[1]
            for i, x in ipairs(part[3]) do
                local frame = ccs.FrameData:create()
                frame.frameID, frame.duration, frame.x = (i - 1) * 10, i < 3 and 10 or 0, x
                frame.y = part[1] == "arm" and 50 or 0
                frame.zOrder = bone.zOrder
                track:addFrameData(frame)
            end
            movement:addMovementBoneData(track)
        end
        animation:addMovement(movement)
        ccs.ArmatureDataManager:getInstance():addArmatureData("puppet", armature)
        ccs.ArmatureDataManager:getInstance():addAnimationData("puppet", animation)

        puppet = ccs.Armature:create("puppet")
        puppet:setPosition(cc.p(640, 360))
        scene:addChild(puppet)
        puppet:getAnimation():play("wave", 0, 1)
    )");
    // Eleven ticks in (the screenshot draws the last two), the arm is at x 95.5 of the swing.
    drawFrames(9);
    screenshot("armature_script.png");
    EXPECT_NEAR(std::stof(eval("return puppet:getBone('arm'):getTweenData().x")), 95.5f, 1e-3);
    EXPECT_TRUE(near(640, 330, 40, 170, 80));        // the body
    EXPECT_TRUE(near(640 + 95, 410, 240, 140, 30));  // the arm, out at its farthest
    EXPECT_TRUE(near(640 + 95, 330, 30, 30, 40));    // nothing below the arm
    EXPECT_TRUE(near(640, 420, 30, 30, 40));         // the arm is no longer over the body
    // The armature's box holds both.
    EXPECT_EQ("610 310 135.5 120", eval(R"(
        local box = puppet:getBoundingBox()
        return string.format("%g %g %g %g", box.x, box.y, box.width, box.height))"));
}
