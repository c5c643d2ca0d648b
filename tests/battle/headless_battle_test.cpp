// A headless battle of units without skills, run in fresh processes: the same setup gives the
// same result and byte-identical traces, whatever the frame-time split.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "battle_fixture.h"

namespace {

struct run_output {
    std::string result;
    std::string trace;
};

run_output run_in_process(const std::string& mode) {
    TempFolder folder("battle_headless");
    const std::string dir = folder.folder();
    run_output out;
    EXPECT_FALSE(dir.empty()) << "cannot make a temporary folder";
    if (dir.empty()) return out;
    std::string cmd = std::string("'") + BATTLE_TRACE_RUN + "' '" + dir + "' " + mode;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, p)) {
            std::string l(line);
            if (l.rfind("RESULT ", 0) == 0) out.result = l;
        }
        EXPECT_EQ(pclose(p), 0);
    }
    out.trace = readFile(dir + "/app.txt");
    return out;
}

}  // namespace

TEST(HeadlessBattle, WalksMeetsFightsAndEndsWithTheSameTraceInFreshProcesses) {
    run_output first = run_in_process("60");
    run_output second = run_in_process("60");
    ASSERT_FALSE(first.result.empty());
    EXPECT_EQ(first.result, second.result);
    EXPECT_EQ(first.trace, second.trace);
    // Force 1 is beaten: force 0 wins, well before the time limit.
    EXPECT_EQ(first.result.rfind("RESULT winner 1 ", 0), 0u) << first.result;
    // The trace shows the walk, the fight and the deaths, every line starting with its tick.
    EXPECT_NE(first.trace.find("move to"), std::string::npos);
    EXPECT_NE(first.trace.find("hurt by"), std::string::npos);
    EXPECT_NE(first.trace.find("WELLRNG512a 1, "), std::string::npos);
    size_t pos = 0;
    int lines = 0;
    while (pos < first.trace.size()) {
        size_t end = first.trace.find('\n', pos);
        if (end == std::string::npos) end = first.trace.size();
        std::string line = first.trace.substr(pos, end - pos);
        if (!line.empty()) {
            ASSERT_GE(line.size(), 7u);
            EXPECT_EQ(line.substr(5, 2), ": ") << line;
            EXPECT_NE(std::string("0123456789").find(line[4]), std::string::npos) << line;
            ++lines;
        }
        pos = end + 1;
    }
    EXPECT_GT(lines, 100);
}

TEST(HeadlessBattle, FrameSplitsGiveTheSameResultAndTrace) {
    run_output a = run_in_process("60");
    run_output b = run_in_process("30");
    run_output c = run_in_process("random");
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.trace, c.trace);
}
