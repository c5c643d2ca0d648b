// The demo battle is a contest: the player's side loses when the king skills are not used or the
// thunderbolt goes to the wrong enemies, and wins when it strikes first the shaman that heals the
// enemy's band (a ward keeps every other blow off it). Each plan of king skill presses is replayed by the battle core on the demo's
// own setup, for several battle seeds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle_lua_fixture.h"
#include "battle_run.h"
#include "demo_plans.h"
#include "battlefield/battlefield.h"
#include "battlefield/role.h"

namespace {

using demoplans::Press;

struct Plan {
    const char* name;
    std::vector<Press> presses;
    bool won;  // the player's side (force 0) won; otherwise the other side won or time ran out
};

int winnerOf(const battlerun::Bytes& result)
{
    const std::string json = battlerun::resultJson(result);
    const size_t at = json.find("\"winner\":");
    return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + 9);
}

class DemoContestTest : public BattleLuaTest {
protected:
    void SetUp() override
    {
        BattleLuaTest::SetUp();
        makeDirector();
        useDemoTree();
        const std::string demo = std::string(TULSK_SOURCE_DIR) + "/examples/demo/";
        eval("package.path = '" + demo + "?.lua;' .. package.path");
        eval("demo = require('src.demo_battle')");
    }
    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        BattleLuaTest::TearDown();
    }

    // The winner of the demo battle of that seed played by the plan, with the result's JSON.
    int play(uint32_t seed, const Plan& plan, std::string* json)
    {
        const std::string setup = messageOf("return demo.setup(" + std::to_string(seed) + ")");
        std::string replay;
        {
            DecodedBattle decoded(setup);
            EXPECT_EQ(decoded.decodeResult, 0);
            replay = demoplans::replayOf(plan.presses, decoded.units());
        }
        battlerun::Options options;
        options.dataDir = std::string(TULSK_SOURCE_DIR) + "/examples/demo/res";
        options.setup.assign(setup.begin(), setup.end());
        options.replay.assign(replay.begin(), replay.end());
        options.console = battlerun::Options::Console::Discard;
        battlerun::installHooks(options.dataDir, "");
        battlerun::Outcome outcome = battlerun::run(options);
        EXPECT_EQ(outcome.status, 0) << outcome.error;
        *json = battlerun::resultJson(outcome.result);
        return winnerOf(outcome.result);
    }
};

TEST_F(DemoContestTest, KingSkillsWellAimedWinAndOnlyThey)
{
    const Plan plans[] = {
        {"no king skills", {}, false},
        {"thunderbolts on the shaman first", demoplans::goodPlan(), true},
        {"thunderbolts on the ogre", demoplans::presses({"山魈"}), false},
        {"thunderbolts on the swordsman and the militia", demoplans::presses({"李刀", "乡勇甲", "乡勇乙", "山魈"}), false},
    };
    for (uint32_t seed : {1u, 77u, 4242u, 90001u, 1234567u}) {
        for (const Plan& plan : plans) {
            std::string json;
            EXPECT_EQ(play(seed, plan, &json) == 1, plan.won) << plan.name << ", seed " << seed << "\n" << json;
        }
    }
}

} // namespace
