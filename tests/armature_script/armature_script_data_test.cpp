// Armatures built by a script from data records it made itself, as a 3.2 screen can: the records'
// fields and children, the data manager's records by name, and the armature made from them playing
// on the engine's scheduler, timed as one loaded from an export file.
#include "../lua/lua_scene_fixture.h"
#include "../render/render_fixture.h"

namespace {

class ArmatureScriptTest : public LuaWidgetTest {
protected:
    void writeFiles() override { fixture::solidPng(dir, "arm.png", 20, 40, {200, 120, 40, 255}); }
    void TearDown() override
    {
        eval("ccs.ArmatureDataManager:destroyInstance()");
        LuaWidgetTest::TearDown();
    }
};

// One bone "arm" showing "arm.png" that moves x 0 -> 100 over frames 0-10 and back to 0 at frame
// 20, in a looping movement "swing" of 20 frames; registered as "swinger".
const char* const kSwinger = R"(
    cc.SpriteFrameCache:getInstance():addSpriteFrame(cc.SpriteFrame:create("arm.png", cc.rect(0, 0, 20, 40)), "arm.png")
    local armature = ccs.ArmatureData:create()
    armature.name = "swinger"
    armature.dataVersion = 1.6
    local bone = ccs.BoneData:create()
    bone.name = "arm"
    local skin = ccs.SpriteDisplayData:create()
    skin.displayName = "arm.png"
    bone:addDisplayData(skin)
    armature:addBoneData(bone)

    local movement = ccs.MovementData:create()
    movement.name = "swing"
    movement.duration = 20
    movement.durationTween = 20
    movement.durationTo = 0
    movement.loop = true
    local track = ccs.MovementBoneData:create()
    track.name = "arm"
    for _, key in ipairs({{0, 10, 0, ""}, {10, 10, 100, "turn"}, {20, 0, 0, ""}}) do
        local frame = ccs.FrameData:create()
        frame.frameID, frame.duration, frame.x, frame.strEvent = key[1], key[2], key[3], key[4]
        track:addFrameData(frame)
    end
    movement:addMovementBoneData(track)
    local animation = ccs.AnimationData:create()
    animation.name = "swinger"
    animation:addMovement(movement)

    local manager = ccs.ArmatureDataManager:getInstance()
    manager:addArmatureData("swinger", armature)
    manager:addAnimationData("swinger", animation)
)";

} // namespace

TEST_F(ArmatureScriptTest, RecordsKeepTheirFieldsAndChildren)
{
    // Each field written and read back through the script, on a record of its class.
    const struct {
        const char* make;
        const char* field;
        const char* value;
    } fields[] = {
        {"ccs.BaseData:create()", "x", "12.5"},
        {"ccs.BaseData:create()", "scaleY", "0.5"},
        {"ccs.BaseData:create()", "zOrder", "3"},
        {"ccs.BaseData:create()", "isUseColorInfo", "true"},
        {"ccs.BoneData:create()", "skewX", "1.25"},
        {"ccs.BoneData:create()", "parentName", "'body'"},
        {"ccs.FrameData:create()", "displayIndex", "2"},
        {"ccs.FrameData:create()", "tweenEasing", "-1"},
        {"ccs.FrameData:create()", "strSound", "'hit.mp3'"},
        {"ccs.MovementData:create()", "loop", "false"},
        {"ccs.MovementData:create()", "durationTo", "6"},
        {"ccs.MovementBoneData:create()", "delay", "0.25"},
        {"ccs.TextureData:create()", "pivotX", "0.75"},
        {"ccs.ParticleDisplayData:create()", "plist", "'fire.plist'"},
        {"ccs.SpriteDisplayData:create()", "displayName", "'arm.png'"},
    };
    for (const auto& f : fields) {
        const std::string code = std::string("local r = ") + f.make + " r." + f.field + " = " + f.value +
                                 " return tostring(r." + f.field + " == " + f.value + ")";
        EXPECT_EQ("true", eval(code)) << f.make << "." << f.field;
    }
    // Defaults as the engine's records have them, and the display kinds.
    EXPECT_EQ("1 1 255 1 0 1 2", eval(R"(
        local f = ccs.FrameData:create()
        return table.concat({f.scaleX, f.duration, f.a, tostring(f.isTween) == "true" and 1 or 0,
            ccs.SpriteDisplayData:create().displayType, ccs.ArmatureDisplayData:create().displayType,
            ccs.ParticleDisplayData:create().displayType}, " "))"));
    // A wrong kind of value is refused with the field's name.
    EXPECT_NE(std::string::npos, errorOf("ccs.FrameData:create().duration = 'long'").find("expected number"));

    // Children by index and name; a later bone of a name replaces the earlier in its place.
    EXPECT_EQ("a b | b2 | 1 nil | nil", eval(R"(
        local armature = ccs.ArmatureData:create()
        for _, name in ipairs({"a", "b", "b"}) do
            local bone = ccs.BoneData:create()
            bone.name = name
            bone.parentName = name .. "2"
            armature:addBoneData(bone)
        end
        local bone = armature:getBoneData("b")
        bone:addDisplayData(ccs.SpriteDisplayData:create())
        bone:addDisplayData(ccs.ArmatureDisplayData:create())
        return table.concat(armature:getBoneNames(), " ") .. " | " .. bone.parentName .. " | " ..
            bone:getDisplayData(1).displayType .. " " .. tostring(bone:getDisplayData(2)) .. " | " ..
            tostring(armature:getBoneData("c")))"));
    EXPECT_EQ("2 walk run 0.5 nil", eval(R"(
        local animation = ccs.AnimationData:create()
        for _, name in ipairs({"walk", "run", "walk"}) do
            local m = ccs.MovementData:create()
            m.name = name
            m.scale = name == "run" and 0.5 or 1
            animation:addMovement(m)
        end
        local names = animation:getMovementNames()
        return table.concat({animation:getMovementCount(), names[1], names[2], animation:getMovement("run").scale,
            tostring(animation:getMovement("jump"))}, " "))"));
    EXPECT_EQ("2 3 1 nil head", eval(R"(
        local contour = ccs.ContourData:create()
        contour:addVertex(cc.p(0, 0)) contour:addVertex(cc.p(4, 0)) contour:addVertex(cc.p(4, 4))
        local texture = ccs.TextureData:create()
        texture:addContourData(contour) texture:addContourData(ccs.ContourData:create())
        return table.concat({texture:getContourDataCount(), texture:getContourData(0):getVertexCount(),
            texture:getContourData(1):getVertexCount() + 1, tostring(texture:getContourData(5)),
            ccs.DisplayData:changeDisplayToTexture("head.png")}, " "))"));
    // A copy takes the transform and frame fields; colours travel as {r, g, b, a}.
    EXPECT_EQ("7 9 3 40", eval(R"(
        local a = ccs.FrameData:create() a.x, a.y, a.displayIndex = 7, 9, 3
        local b = ccs.FrameData:create() b:copy(a)
        b:setColor(cc.c4b(10, 20, 30, 40))
        return table.concat({b.x, b.y, b.displayIndex, b:getColor().a}, " "))"));
}

TEST_F(ArmatureScriptTest, DataManagerKeepsScriptRecordsByName)
{
    eval(kSwinger);
    EXPECT_EQ("swinger swinger 1 true", eval(R"(
        local m = ccs.ArmatureDataManager:getInstance()
        local texture = ccs.TextureData:create()
        texture.name = "arm"
        m:addTextureData("arm", texture)
        return table.concat({m:getArmatureData("swinger").name, m:getAnimationData("swinger").name,
            m:getAnimationData("swinger"):getMovementCount(), tostring(m:getTextureDatas()["arm"] == texture)}, " "))"));
    EXPECT_EQ("nil nil nil", eval(R"(
        local m = ccs.ArmatureDataManager:getInstance()
        m:removeArmatureData("swinger") m:removeAnimationData("swinger") m:removeTextureData("arm")
        return tostring(m:getArmatureData("swinger")) .. " " .. tostring(m:getArmatureDatas()["swinger"]) .. " " ..
            tostring(m:getTextureData("arm")))"));
}

TEST_F(ArmatureScriptTest, ArmatureFromScriptDataPlaysTickByTickAsAnExportedOne)
{
    eval(kSwinger);
    eval(R"(
        hero = ccs.Armature:create("swinger")
        hero:setPosition(cc.p(300, 200))
        scene:addChild(hero)
        events = {}
        hero:getAnimation():setFrameEventCallFunc(function(bone, name, origin, current)
            events[#events + 1] = name .. "@" .. tick
        end)
        hero:getAnimation():setMovementEventCallFunc(function(armature, kind, id)
            events[#events + 1] = id .. ":" .. kind .. "@" .. tick
        end)
        tick = 0
        hero:getAnimation():play("swing", 0, 1)
    )");
    EXPECT_EQ("ccs.Skin arm.png 0", eval(R"(
        local skin = hero:getBone("arm"):getDisplayRenderNode()
        return tolua.type(skin) .. " " .. skin:getDisplayName() .. " " .. hero:getBone("arm"):getTweenData().x)"));
    // The movement maps its progress over 19 frames, as the engine times exported ones.
    const struct {
        int tick;
        float x;
    } expected[] = {{1, 9.5f}, {2, 19}, {10, 95}, {11, 95.5f}, {12, 86}, {20, 10}, {21, 9.5f}};
    int tick = 0;
    for (const auto& e : expected) {
        while (tick < e.tick) {
            ++tick;
            eval("tick = " + std::to_string(tick));
            frame();
        }
        EXPECT_NEAR(std::stof(eval("return hero:getBone('arm'):getTweenData().x")), e.x, 1e-3) << "tick " << e.tick;
    }
    // With no blend-in the movement starts as it is played; the key frame's event comes when the
    // played time passes frame 10, and the lap's end is a loop-complete movement event.
    EXPECT_EQ("swing:0@0 turn@11 swing:2@20", eval("return table.concat(events, ' ')"));
    // The bone's place in the armature, and the skin's anchor in the world, follow the pose.
    EXPECT_NEAR(std::stof(eval("return hero:getBone('arm'):getWorldInfo().x")), 9.5f, 1e-3);
    EXPECT_EQ("9.5 0 16", eval("local m = hero:getBone('arm'):getNodeToArmatureTransform() return m[13] .. ' ' .. m[14] .. ' ' .. #m"));
    EXPECT_EQ("309.5 200", eval(R"(
        local skin = hero:getBone('arm'):getDisplayRenderNode()
        local m = skin:getNodeToWorldTransformAR()
        return string.format("%g %g", m[13], m[14]))"));
}

TEST_F(ArmatureScriptTest, BatchNodeBonesAndDisplayManagers)
{
    eval(kSwinger);
    EXPECT_EQ("true nil", eval(R"(
        local batch = ccs.BatchNode:create()
        scene:addChild(batch)
        hero = ccs.Armature:create("swinger")
        batch:addChild(hero)
        local inside = hero:getBatchNode() == batch
        batch:removeChild(hero, true)
        return tostring(inside) .. " " .. tostring(hero:getBatchNode()))"));
    EXPECT_EQ("1 0 0 nil -1 true", eval(R"(
        local dm = hero:getBone("arm"):getDisplayManager()
        local list = dm:getDecorativeDisplayList()
        local before = dm:getCurrentDisplayIndex()
        local kind = dm:getDisplayRenderNodeType()
        dm:changeDisplayWithIndex(-1, false)
        return table.concat({#list, before, kind, tostring(dm:getDisplayRenderNode()), dm:getCurrentDisplayIndex(),
            tostring(dm:isVisible())}, " "))"));
    // Bones made by the script join the armature and its bone data.
    EXPECT_EQ("hand arm true", eval(R"(
        local hand = ccs.Bone:create("hand")
        hero:addBone(hand, "arm")
        local data = ccs.BoneData:create()
        data.name = "hand"
        hand:setBoneData(data)
        return hand:getBoneData().name .. " " .. hand:getParentBone():getName() .. " " ..
            tostring(hand:getArmature() == hero))"));
    EXPECT_EQ("swinger", eval("return hero:getArmatureData().name .. (hero:getAnimation():getAnimationData().name == 'swinger' and '' or '?')"));
}
