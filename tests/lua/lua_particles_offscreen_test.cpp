// Particle systems as 3.2 screens tune them: every gravity- and radius-mode setting, a texture
// rectangle, a grown particle count, and a batch node drawing several systems of one texture. The
// frames are kept as "lua_particle_rect.png", "lua_particle_grown.png" and "lua_particle_batch.png"
// in the build folder for a developer to look at.
#include "lua_offscreen_fixture.h"

namespace {

class LuaParticlesOffscreenTest : public LuaOffscreenTest {
protected:
    void SetUp() override
    {
        LuaOffscreenTest::SetUp();
        if (!view) return;
        cocos2d::ParticleSystem::setRandomSeed(7);
        // Left half red, right half green.
        fixture::writePng(dir, "halves.png", 64, 64, [](int x, int) {
            return x < 32 ? fixture::RGBA{255, 0, 0, 255} : fixture::RGBA{0, 255, 0, 255};
        });
        // White with a transparent border: a quad without texture coordinates samples the border.
        fixture::writePng(dir, "framed.png", 16, 16, [](int x, int y) {
            const bool border = x == 0 || y == 0 || x == 15 || y == 15;
            return border ? fixture::RGBA{0, 0, 0, 0} : fixture::RGBA{255, 255, 255, 255};
        });
        fixture::solidPng(dir, "blue.png", 16, 16, {0, 0, 255, 255});
        // A still system: particles stay where they are born, in one colour, for a long time.
        eval(R"(
            function still(texture, total, x, y, posVar)
                local p = cc.ParticleSystemQuad:createWithTotalParticles(total)
                p:setTexture(cc.Director:getInstance():getTextureCache():addImage(texture))
                p:setDuration(-1) p:setLife(100) p:setLifeVar(0)
                p:setSpeed(0) p:setSpeedVar(0) p:setGravity(cc.p(0, 0))
                p:setStartSize(24) p:setStartSizeVar(0) p:setEndSize(-1)
                p:setStartColor(cc.c4f(1, 1, 1, 1)) p:setStartColorVar(cc.c4f(0, 0, 0, 0))
                p:setEndColor(cc.c4f(1, 1, 1, 1)) p:setEndColorVar(cc.c4f(0, 0, 0, 0))
                p:setEmissionRate(1000)
                p:setPosition(x, y) p:setPosVar(posVar)
                p:setBlendFunc({src = 1, dst = 771})
                return p
            end
        )");
    }
    // How many pixels of the row at scene y, between x0 and x1, are near white.
    int whiteRun(float y, float x0, float x1)
    {
        int n = 0;
        for (float x = x0; x < x1; x += 1) {
            const captured::RGB c = at(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++n;
        }
        return n;
    }
};

struct SettingCase {
    const char* setter;
    const char* getter;
    const char* value;
};

const SettingCase kSettings[] = {
    {"setTangentialAccel", "getTangentialAccel", "12.5"},
    {"setTangentialAccelVar", "getTangentialAccelVar", "3"},
    {"setRadialAccel", "getRadialAccel", "-40"},
    {"setRadialAccelVar", "getRadialAccelVar", "8"},
    {"setStartRadius", "getStartRadius", "150"},
    {"setStartRadiusVar", "getStartRadiusVar", "20"},
    {"setEndRadius", "getEndRadius", "5"},
    {"setEndRadiusVar", "getEndRadiusVar", "1"},
    {"setRotatePerSecond", "getRotatePerSecond", "-90"},
    {"setRotatePerSecondVar", "getRotatePerSecondVar", "45"},
    {"setStartSpinVar", "getStartSpinVar", "30"},
    {"setEndSpinVar", "getEndSpinVar", "60"},
    {"setAtlasIndex", "getAtlasIndex", "7"},
};

} // namespace

TEST_F(LuaParticlesOffscreenTest, EverySettingKeepsItsValue)
{
    eval("p = cc.ParticleSystem:createWithTotalParticles(10)");
    for (const auto& c : kSettings) {
        EXPECT_EQ(c.value, eval(std::string("p:") + c.setter + "(" + c.value + ") return tostring(p:" + c.getter + "())"))
            << c.setter;
    }
    EXPECT_EQ("true false", eval(R"(
        p:setRotationIsDir(true)
        local a = tostring(p:getRotationIsDir())
        p:setRotationIsDir(false)
        return a .. ' ' .. tostring(p:getRotationIsDir()))"));
    EXPECT_EQ("cc.ParticleSystem 10 nil", eval("return tolua.type(p) .. ' ' .. p:getTotalParticles() .. ' ' .. tostring(p:getBatchNode())"));
}

TEST_F(LuaParticlesOffscreenTest, RadiusModeCirclesAndUpdatesWithoutTime)
{
    // Radius mode: particles born on a circle of radius 100 around the system, turning.
    eval(R"(
        r = still('blue.png', 40, 640, 384, cc.p(0, 0))
        r:setEmitterMode(cc.PARTICLE_MODE_RADIUS)
        r:setStartRadius(100) r:setStartRadiusVar(0) r:setEndRadius(-1) r:setEndRadiusVar(0)
        r:setRotatePerSecond(90) r:setRotatePerSecondVar(0)
        r:setAngle(0) r:setAngleVar(180)
        scene:addChild(r)
    )");
    drawFrames(10);
    EXPECT_EQ("40", eval("return tostring(r:getParticleCount())"));
    // An update without time changes nothing that moves; postStep has nothing to send.
    eval("r:updateWithNoTime() r:postStep()");
    screenshot("lua_particle_radius.png");
    // The centre stays empty: every particle is on the circle.
    EXPECT_TRUE(near(640, 384, 0, 0, 0));
}

TEST_F(LuaParticlesOffscreenTest, ATextureRectangleIsWhatEachParticleShows)
{
    eval(R"(
        local tex = cc.Director:getInstance():getTextureCache():addImage('halves.png')
        left = still('halves.png', 30, 400, 384, cc.p(40, 40))
        left:setTextureWithRect(tex, cc.rect(0, 0, 32, 64))
        right = still('halves.png', 30, 800, 384, cc.p(40, 40))
        right:setTextureWithRect(tex, cc.rect(32, 0, 32, 64))
        scene:addChild(left)
        scene:addChild(right)
        -- A sprite frame gives its texture (the whole of it, as 3.2 does).
        whole = still('blue.png', 5, 640, 600, cc.p(0, 0))
        whole:setDisplayFrame(cc.SpriteFrame:createWithTexture(tex, cc.rect(0, 0, 64, 64)))
        scene:addChild(whole)
    )");
    drawFrames(5);
    screenshot("lua_particle_rect.png");
    EXPECT_TRUE(near(400, 384, 255, 0, 0));
    EXPECT_TRUE(near(800, 384, 0, 255, 0));
    EXPECT_EQ("true", eval("return tostring(whole:getTexture() == left:getTexture())"));
    EXPECT_TRUE(near(640 - 6, 600, 255, 0, 0));
    EXPECT_TRUE(near(640 + 6, 600, 0, 255, 0));
}

TEST_F(LuaParticlesOffscreenTest, ParticlesAddedByAGrownCountAreTextured)
{
    // One particle first, then room for 200 spread along a row: each shows the white texture.
    eval(R"(
        grown = still('framed.png', 1, 640, 384, cc.p(300, 0))
        grown:setTotalParticles(200)
        scene:addChild(grown)
    )");
    drawFrames(20);
    screenshot("lua_particle_grown.png");
    EXPECT_EQ("200", eval("return tostring(grown:getParticleCount())"));
    // 200 squares of 24 spread over 600 cover most of the row (one square alone covers 22).
    EXPECT_GT(whiteRun(384, 340, 940), 300);
}

TEST_F(LuaParticlesOffscreenTest, ABatchNodeDrawsSystemsOfItsTexture)
{
    EXPECT_EQ("cc.ParticleBatchNode 2 0 40 true", eval(R"(
        batch = cc.ParticleBatchNode:create('blue.png', 100)
        scene:addChild(batch)
        a = still('blue.png', 40, 400, 300, cc.p(30, 30))
        b = still('blue.png', 40, 880, 300, cc.p(30, 30))
        a:retain()
        batch:addChild(a)
        batch:addChild(b, 1)
        -- Another texture is refused.
        batch:addChild(still('halves.png', 10, 640, 500, cc.p(0, 0)))
        return table.concat({tolua.type(batch), batch:getChildrenCount(), a:getAtlasIndex(), b:getAtlasIndex(),
            tostring(a:getBatchNode() == batch)}, ' '))"));
    EXPECT_TRUE(logContains("ParticleSystem is not using the same texture id"));
    drawFrames(5);
    screenshot("lua_particle_batch.png");
    EXPECT_TRUE(near(400, 300, 0, 0, 255));
    EXPECT_TRUE(near(880, 300, 0, 0, 255));
    // Children leave the batch when removed; the batch's texture goes to its children.
    EXPECT_EQ("1 nil 0 true", eval(R"(
        batch:removeChildAtIndex(0, true)
        local n = batch:getChildrenCount()
        local detached = tostring(a:getBatchNode())
        local tex = cc.Director:getInstance():getTextureCache():addImage('halves.png')
        batch:setTexture(tex)
        a:release()
        return n .. ' ' .. detached .. ' ' .. b:getAtlasIndex() .. ' ' .. tostring(b:getTexture() == tex))"));
    EXPECT_EQ("0", eval("batch:removeAllChildrenWithCleanup(true) return tostring(batch:getChildrenCount())"));
    EXPECT_EQ("nil", eval("return tostring(cc.ParticleBatchNode:create('missing.png'))"));
}
