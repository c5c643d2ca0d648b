// A scripted battle of several units on each side: melee, arrows, healing, buffers, counter
// attacks, waves, copies and king skills with target selection, run headless to a winner, with
// the same result and trace in two fresh processes.
#include "skill_fixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

// Declared so that the parent test can copy the current environment into each child and add
// SKILL_SCENARIO_OUT.
extern char** environ;

namespace {

// Pairs of a skill id as text and its Lua source. run_battle turns each id into a number with atoi
// and writes the source through skill_script. The ids here are the ones the units' normal and
// special skills and the king's skills refer to. RunsToAWinner looks for the message that script
// 20 raises in the trace.
const char* const kSkills[][2] = {
    // melee hit
    {"1",
     "local me, _, range, target = ...\n"
     "if not target then return end\n"
     "UnitPlay(me, attack1, 1.0)\n"
     "if UnitIsExist(target) then\n"
     "  local b = BulletCreate(me, UnitAttack(me), 0, 25)\n"
     "  BulletAddEffect(b, 'hit_melee')\n"
     "  BulletFire(b, me, target, 0)\n"
     "end\n"},
    // arrow with a flight time
    {"2",
     "local me, _, range, target = ...\n"
     "if not target then return end\n"
     "EnableRecord('arrow')\n"
     "UnitPlay(me, attack1, 1.2)\n"
     "if UnitIsExist(target) then\n"
     "  local b = BulletCreateArrow(me, UnitAttack(me), 0, 20)\n"
     "  BulletSetDisplay(b, 'arrow', 1)\n"
     "  BulletFire(b, me, target, 0.4)\n"
     "end\n"},
    // heal the weakest friend, poke the target
    {"3",
     "local me, _, range, target = ...\n"
     "UnitPlay(me, attack2, 1.5)\n"
     "local f = UnitFindLessHPTarget(me, 1000, 1, false, true)\n"
     "if f then BulletFire(BulletCreate(me, 0, 80), me, f, 0) end\n"
     "if target and UnitIsExist(target) then\n"
     "  BulletFire(BulletCreateFireball(me, math.floor(UnitAttack(me) / 2)), me, target, 0.5)\n"
     "end\n"},
    // buffer adder
    {"4",
     "local me, _, range, target = ...\n"
     "UnitPlay(me, attack1, 2)\n"
     "if target and UnitIsExist(target) then UnitAddBuffer(target, 10) end\n"
     "UnitAddBuffer(me, 11)\n"},
    // wave (special skill)
    {"5",
     "local me = ...\n"
     "EnableRecord('wave')\n"
     "UnitChangePower(me, -100)\n"
     "UnitPlay(me, skill1, 3)\n"
     "local w = WaveCreate(me, 'wave_fx')\n"
     "WaveAddBullet(w, BulletCreate(me, 60))\n"
     "WaveAddBullet(w, BulletCreate(me, 0, 40), false)\n"
     "if UnitForce(me) == 0 then WaveFire(w, 0, 1000, 600) else WaveFire(w, 1000, 0, 600) end\n"},
    // king skill: the player's (or the automatic) choice of an enemy
    {"6",
     "EnableRecord('bolt')\n"
     "local t = SelectTarget(true)\n"
     "SetCooldown(8)\n"
     "if t and UnitIsExist(t) then\n"
     "  BulletFire(BulletCreateLightning(0, 150), t, t, 0)\n"
     "  ShakeStage()\n"
     "  AddStageEffect('bolt', '', 1, 1, {x = 300})\n"
     "end\n"},
    // copy (special skill)
    {"7",
     "local me = ...\n"
     "UnitChangePower(me, -100)\n"
     "UnitPlay(me, skill2, 5)\n"
     "UnitCopy(me)\n"},
    // stage events and a probe of RAND and print (king skill)
    {"8",
     "local n = RAND(3)\n"
     "print('rand', n, nil)\n"
     "ChangeStage(30001 + n)\n"
     "SetCooldown(6)\n"
     "local f = UnitFindRandomTarget(0, 1000, 1, true)\n"
     "LoadSound('thunder')\n"},
    // counter-attack of buffer 12
    {"9",
     "local me, _, _, t = ...\n"
     "if t and UnitIsExist(t) then BulletFire(BulletCreate(me, 20), me, t, 0) end\n"},
    // a script that raises
    {"20", "SetCooldown(10)\nerror('king skill 20 always fails')\n"},
    // a syntax error
    {"21", "this is not lua\n"},
};

// Buffer ids as text with their Lua source, written through buffer_script. Ids 10 and 11 are added
// by skill 4. Id 12 is set on three units through buffer_ids[0].
const char* const kBuffers[][2] = {
    {"10", "addEffect(buffer, 1, -30)\naddEffect(buffer, 14, 201105, 0, 1)\nduration = 3\n"},
    {"11", "addEffect(buffer, 2, 20, 10, 20)\nduration = 4\n"},
    {"12", "addEffect(buffer, 7, 9)\naddEffect(buffer, 4, 10, 50)\nduration = 60\n"},
};

// One unit to place. force is the side (0 or 1 below) and pos the place on it. weapon is passed to
// place. normal and special are kSkills ids. attack and hp are copied onto the role. buffer goes
// into buffer_ids[0].
struct UnitSpec {
    int32_t force, pos;
    const char* weapon;
    int32_t normal, special, attack;
    int64_t hp;
    int32_t buffer;
};

class ScenarioTest : public SkillTest {
protected:
    // Sets up, runs and releases the battle; returns a summary of its outcome.
    std::string run_battle() {
        // Every script file is written before any unit is placed or the battle starts.
        for (auto& s : kSkills) skill_script(atoi(s[0]), s[1]);
        for (auto& b : kBuffers) buffer_script(atoi(b[0]), b[1]);
        // Four units on force 0 and three on force 1, with fields in UnitSpec order. For example,
        // the first is force 0, pos 1, weapon "changbing", normal skill 1 (melee), special 5
        // (wave), attack 90, hp 2600 and buffer 12. The last has special 21, the script that does
        // not parse.
        const UnitSpec specs[] = {
            {0, 1, "changbing", 1, 5, 90, 2600, 12}, {0, 2, "faqiu", 2, 7, 70, 1300, 0},
            {0, 3, "", 3, 0, 40, 1200, 0},           {0, 4, "shuangshou", 4, 5, 60, 2200, 12},
            {1, 1, "changbing", 1, 5, 70, 2000, 0},  {1, 2, "changbing", 1, 0, 60, 2000, 12},
            {1, 3, "faqiu", 2, 21, 55, 1100, 0},
        };
        for (const UnitSpec& u : specs) {
            // Each field set below overwrites what place gave the role. hp and hpMax are set
            // equal, so every unit starts at full health.
            role* r = place(u.force, u.pos, u.weapon, 3);
            r->normal_skill.id = u.normal;
            r->special_skill.id = u.special;
            r->attack = u.attack;
            r->hp = r->hpMax = u.hp;
            r->defense = 100;
            r->buffer_ids[0] = u.buffer;
        }
        // The numbers 6, 8 and 20 are ids of kSkills entries.
        battlefield_king_set_skill(&bf, 6, 8, 20, 0);
        // The same fixed seed goes to the battlefield and to the record system.
        // TwoFreshProcessesAgree relies on runs that start alike ending alike.
        bf.seed = 777;
        record_system_start(777, 0);
        battlefield_start(&bf);
        // King operations that were carried out are read back from bf.done_head once the battle
        // ends.
        battlefield_king_opt_auto(&bf);
        // Steps of 0.05 s until battlefield_update reports an end. The frame cap stops a battle
        // with no end after about 3000 × 0.05 = 150 s of battle time.
        int frames = 0;
        while (!battlefield_update(&bf, 0.05f) && frames < 3000) ++frames;
        // The summary reads "winner W pass P draws N", then "id:hp" for each occupied slot, then
        // "op<tick>/<n>/<target>" for each done king operation in list order. Because it includes
        // the draw count and the operations, two runs match only if they drew the same random
        // numbers.
        std::string out = "winner " + std::to_string(battlefield_winner(&bf)) + " pass " +
                          std::to_string(battlefield_pass(&bf)) + " draws " + std::to_string(bf.rng.count);
        for (int32_t s = 0; s < BATTLE_SLOT_COUNT; ++s)
            if (role* r = bf.slots[s].unit) out += " " + std::to_string(r->id) + ":" + std::to_string(r->hp);
        for (king_operation* op = bf.done_head; op; op = op->next)
            out += " op" + std::to_string(op->tick) + "/" + std::to_string(op->n) + "/" + std::to_string(op->target);
        // The summary is built before these calls because it reads bf, which is dumped and
        // released here.
        battlefield_dump(&bf);
        battlefield_release(&bf);
        released = true;
        record_system_cleanup();
        return out;
    }
};

TEST_F(ScenarioTest, RunsToAWinner) {
    std::string out = run_battle();
    std::printf("%s\n", out.c_str());
    // A prefix test. The trailing space keeps a winner such as 12 from matching "winner 1".
    EXPECT_TRUE(out.rfind("winner 1 ", 0) == 0 || out.rfind("winner 2 ", 0) == 0) << out;
    // The trace file in the data directory must contain each fragment, for example "rand" printed
    // by script 8.
    std::string trace = readFile(dir + "/app.txt");
    for (const char* want : {" attack role ", "king skill 20 always fails", "rand", "<unknown>",
                             "skill 1 trigger", "health by"})
        EXPECT_NE(trace.find(want), std::string::npos) << want;
    // Only skills are counted here. SkillTest::TearDown checks that no bullets, waves or buffers
    // are left.
    EXPECT_EQ(skill_live_count(), 0);
}

// The test starts this program twice more with only itself selected; in those child processes
// (SKILL_SCENARIO_OUT set) it runs the battle once and leaves its result and trace in that folder.
TEST_F(ScenarioTest, TwoFreshProcessesAgree) {
    // Child branch. It runs one battle, writes the files, and returns before the spawning code, so
    // a child never starts further children.
    if (const char* childOut = std::getenv("SKILL_SCENARIO_OUT")) {
        // An ASSERT inside the lambda returns only from the lambda. It still fails the test, so
        // the child exits with a non-zero status, which the parent's WEXITSTATUS check catches.
        auto keep = [&](const char* name, const std::string& text) {
            FILE* f = std::fopen((std::string(childOut) + name).c_str(), "wb");
            ASSERT_TRUE(f) << childOut << name;
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        };
        keep("/result.txt", run_battle());
        // The trace is copied after run_battle has finished, so it covers the whole battle.
        keep("/app.txt", readFile(dir + "/app.txt"));
        return;
    }
    std::string results[2], traces[2];
    for (int i = 0; i < 2; ++i) {
        // Each child gets its own folder, run0 or run1. mkdir must succeed, so the folder is new
        // and empty.
        std::string out = dir + "/run" + std::to_string(i);
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
        std::string filter = "--gtest_filter=ScenarioTest.TwoFreshProcessesAgree";
        std::string env = "SKILL_SCENARIO_OUT=" + out;
        std::vector<char*> envp;
        // The parent's environment pointers are copied and SKILL_SCENARIO_OUT is added, with a
        // null terminator as posix_spawn requires. env must stay alive until the spawn, which it
        // does for this loop iteration.
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        envp.push_back(env.data());
        envp.push_back(nullptr);
        // /proc/self/exe starts this same binary again. It is a writable array because argv holds
        // char*.
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The child must exit normally with status 0, which means every assertion in its run
        // passed.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        results[i] = readFile(out + "/result.txt");
        traces[i] = readFile(out + "/app.txt");
    }
    EXPECT_FALSE(results[0].empty());
    // A trace longer than 1000 bytes keeps the comparison below from passing on two near-empty
    // files.
    EXPECT_GT(traces[0].size(), 1000u);
    EXPECT_EQ(results[0], results[1]);
    // EXPECT_TRUE reports only "traces differ" instead of printing both long traces.
    EXPECT_TRUE(traces[0] == traces[1]) << "traces differ";
    // The parent's own run, which comes after whatever this process ran before, must also give the
    // same summary.
    EXPECT_EQ(results[0], run_battle());
}

}  // namespace
