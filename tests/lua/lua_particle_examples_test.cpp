// The ready-made particle systems from scripts: each with the engine's numbers, placed for the
// start-up's 1280 x 768 window, and emitting once running.
#include "lua_startup_view_fixture.h"

namespace {

class LuaParticleExamplesTest : public LuaStartUpViewTest {};

struct ExampleCase {
    const char* name;
    const char* expected;  // total | position | posVar | rate | duration | life | angle | size
};

const ExampleCase kExamples[] = {
    {"ParticleFire", "250 | 640,60 | 40,20 | 83.333 | -1 | 3 | 90 | 54"},
    {"ParticleFireworks", "1500 | 640,384 | 0,0 | 428.571 | -1 | 3.5 | 90 | 8"},
    {"ParticleSun", "350 | 640,384 | 0,0 | 350 | -1 | 1 | 90 | 30"},
    {"ParticleGalaxy", "200 | 640,384 | 0,0 | 50 | -1 | 4 | 90 | 37"},
    {"ParticleFlower", "250 | 640,384 | 0,0 | 62.5 | -1 | 4 | 90 | 30"},
    {"ParticleMeteor", "150 | 640,384 | 0,0 | 75 | -1 | 2 | 90 | 60"},
    {"ParticleSpiral", "500 | 640,384 | 0,0 | 41.667 | -1 | 12 | 90 | 20"},
    {"ParticleExplosion", "700 | 640,384 | 0,0 | 7000 | 0.1 | 5 | 90 | 15"},
    {"ParticleSmoke", "200 | 640,0 | 20,0 | 50 | -1 | 4 | 90 | 60"},
    {"ParticleSnow", "700 | 640,778 | 640,0 | 10 | -1 | 45 | -90 | 10"},
    {"ParticleRain", "1000 | 640,768 | 640,0 | 20 | -1 | 4.5 | -90 | 4"},
};

} // namespace

TEST_F(LuaParticleExamplesTest, EachHasTheEnginesNumbers)
{
    eval(R"(
        function describe(p)
            local function f(v) return (string.format('%.3f', v):gsub('%.?0+$', '')) end
            local x, y = p:getPosition()
            local v = p:getPosVar()
            return table.concat({p:getTotalParticles(), f(x) .. ',' .. f(y), f(v.x) .. ',' .. f(v.y),
                f(p:getEmissionRate()), f(p:getDuration()), f(p:getLife()), f(p:getAngle()), f(p:getStartSize())}, ' | ')
        end
    )");
    for (const auto& c : kExamples) {
        EXPECT_EQ(c.expected, eval(std::string("return describe(cc.") + c.name + ":create())")) << c.name;
    }
    // Another count keeps the other numbers; the rate follows the count.
    EXPECT_EQ("100 | 640,384 | 0,0 | 100 | -1 | 1 | 90 | 30", eval("return describe(cc.ParticleSun:createWithTotalParticles(100))"));
}

TEST_F(LuaParticleExamplesTest, RunningSystemsEmit)
{
    eval(R"(
        sun = cc.ParticleSun:create() scene:addChild(sun)
        boom = cc.ParticleExplosion:create() scene:addChild(boom)
    )");
    frames(30);
    EXPECT_EQ("true true", eval("return tostring(sun:getParticleCount() > 50) .. ' ' .. tostring(boom:getParticleCount() > 500)"));
    // The explosion stops emitting after its 0.1 s.
    EXPECT_EQ("false", eval("return tostring(boom:isActive())"));
}
