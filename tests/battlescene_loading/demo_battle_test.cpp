// The demo client played unattended: the title screen starts the battle, the automatic mode is
// switched on through the HUD's button, the battle ends on the result panel and the client quits,
// and its log names no missing resource and no script error.
// The battle it played, replayed by battle-run from the same setup and king skill operations,
// gives the same result.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "read_file.h"

namespace {

int run(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoBattle, TheClientsBattleEqualsBattleRunsForTheSameSetupAndOperations)
{
    // A folder of this run's own: other checkouts on the machine may run this test at once.
    std::string pattern = ::testing::TempDir() + "demo_battle_XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    const std::string dir = pattern;
    // The client's writable folder is a folder of its own; the log stays outside it.
    const std::string writable = dir + "/writable";
    ASSERT_EQ(run("mkdir -p '" + writable + "'"), 0);
    const std::string bin = std::string(TULSK_BINARY_DIR) + "/bin/";
    const std::string demo = std::string(TULSK_SOURCE_DIR) + "/examples/demo";
    const std::string log = dir + "/client.log";
    // Line-buffered, so that every line the client printed is in the log however it ends. stdbuf
    // works by preloading a library, which an AddressSanitizer build refuses unless told not to.
    ASSERT_EQ(run("TULSK_DEMO_AUTOPLAY='" + dir + "' TULSK_DIALOG_ANSWER=ok SDL_AUDIODRIVER=dummy "
                  "ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" stdbuf -oL -eL '" +
                  bin + "tulsk' --resources '" + demo + "' --writable '" + writable +
                  "' --display none --frames 30000 > '" + log + "' 2>&1"),
              0)
        << readFile(log);
    const std::string output = readFile(log);
    // In order: the battle became ready, the player's automatic mode was asked for, the battle
    // ended, and the client quit by itself after the result panel (not at the frame limit).
    size_t ready = output.find("demo battle: ready");
    size_t automatic = output.find("demo battle: auto\n");
    size_t finished = output.find("demo battle: finished");
    size_t done = output.find("demo battle: autoplay done");
    EXPECT_EQ(readFile(dir + "/autoplay.done"), "done\n") << "the client quit by itself, not at the frame limit";
    ASSERT_NE(ready, std::string::npos) << output;
    ASSERT_NE(automatic, std::string::npos) << output;
    ASSERT_NE(finished, std::string::npos) << output;
    ASSERT_NE(done, std::string::npos) << output;
    EXPECT_LT(ready, automatic);
    EXPECT_LT(automatic, finished);
    EXPECT_LT(finished, done);
    // Every picture, effect, particle and sound the battle asks for is there, and no script fails.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        for (const char* fault : {"not found", "cannot ", "LUA ERROR", "destroyed object", "Assert failed"})
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }

    const std::string setup = dir + "/setup.bin";
    const std::string result = dir + "/result.bin";
    ASSERT_FALSE(readFile(setup).empty());
    ASSERT_FALSE(readFile(result).empty());
    // The automatic mode cast king skills: the result carries their operations.
    const std::string json = dir + "/result.json";
    EXPECT_EQ(run("'" + bin + "battle-run' --data '" + demo + "/res' --setup '" + setup + "' --replay '" + result +
                  "' --check '" + result + "' > '" + json + "' 2>/dev/null"),
              0)
        << readFile(json);
    EXPECT_NE(readFile(json).find("\"operations\":[{"), std::string::npos) << readFile(json);
    if (!HasFailure()) run("rm -rf '" + dir + "'");
}

} // namespace
