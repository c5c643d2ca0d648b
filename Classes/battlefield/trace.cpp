#include "trace.h"

#include <cstdarg>
#include <cstdio>

#include "hooks.h"
#include "scheduler.h"

namespace {

FILE* g_file = nullptr;
int32_t g_seed = 0;
int32_t g_flag = 0;

void write_line(const char* format, va_list args) {
    if (g_seed == 0 && g_flag == 0) return;
    if (!g_file) {
        char path[256];
        const char* dir = getWritableDir();
        int n = std::snprintf(path, sizeof path, "%s/app.txt", dir ? dir : ".");
        // A directory too long for the path buffer gives no trace rather than a wrong file.
        if (n < 0 || static_cast<size_t>(n) >= sizeof path) return;
        g_file = std::fopen(path, "wb");
        if (!g_file) return;
    }
    std::fprintf(g_file, "%5d: ", scheduler_tick());
    std::vfprintf(g_file, format, args);
    std::fputc('\n', g_file);
}

}  // namespace

void record_system_start(int32_t seed, int32_t flag) {
    g_seed = seed;
    g_flag = flag;
}

void record_system_cleanup() {
    if (!g_file) return;
    std::fclose(g_file);
    g_file = nullptr;
    g_seed = 0;
    g_flag = 0;
}

int record_system_enabled() { return g_seed != 0 || g_flag != 0; }

void _debug_record(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_line(format, args);
    va_end(args);
}

void _debug_record_echo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    std::vprintf(format, copy);
    std::fputc('\n', stdout);
    va_end(copy);
    write_line(format, args);
    va_end(args);
}
