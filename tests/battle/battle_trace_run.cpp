// Runs the headless scenario battle once: argv[1] the writable directory for the trace,
// argv[2] the frame-time mode ("60", "30" or "random"). Prints the summary line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battle_scenario.h"
#include "headless/headless_hooks.h"
#include "trace.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: battle_trace_run DIR 60|30|random\n");
        return 2;
    }
    headless_hooks_install(argv[1], argv[1]);
    battlefield bf;
    battlefield_init(&bf, 1000, 20240611u);
    record_system_start(static_cast<int32_t>(bf.seed), 0);
    scenario::setup(&bf);
    uint32_t lcg = 12345;
    int frames = 0;
    for (; frames < 100000; ++frames) {
        float dt = 1.0f / 60.0f;
        if (std::strcmp(argv[2], "30") == 0) dt = 1.0f / 30.0f;
        if (std::strcmp(argv[2], "random") == 0) {
            lcg = lcg * 1103515245u + 12345u;
            dt = 0.001f + static_cast<float>((lcg >> 16) % 1000) / 10000.0f;
        }
        if (battlefield_update(&bf, dt)) break;
    }
    battlefield_dump(&bf);
    std::string s = scenario::summary(&bf);
    record_system_cleanup();
    battlefield_release(&bf);
    std::printf("RESULT %s\n", s.c_str());
    return 0;
}
