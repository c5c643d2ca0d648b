#include "trace.h"

#include <cstdarg>
#include <cstdio>

#include "context.h"
#include "hooks.h"

namespace {

void write_line(battle_context* c, const char* format, va_list args) {
    if (!c->trace_file) {
        char path[256];
        const char* dir = getWritableDir();
        int n = std::snprintf(path, sizeof path, "%s/app.txt", dir ? dir : ".");
        // A directory too long for the path buffer gives no trace rather than a wrong file.
        if (n < 0 || static_cast<size_t>(n) >= sizeof path) return;
        c->trace_file = std::fopen(path, "wb");
        if (!c->trace_file) return;
        std::setvbuf(c->trace_file, nullptr, _IOFBF, 1 << 16);
    }
    // One formatted line, one write: the trace is written for every draw and most decisions.
    char line[512];
    int head = std::snprintf(line, sizeof line, "%5d: ", c->tick);
    va_list copy;
    va_copy(copy, args);
    int body = std::vsnprintf(line + head, sizeof line - head, format, copy);
    va_end(copy);
    if (body >= 0 && static_cast<size_t>(head + body) + 1 < sizeof line) {
        line[head + body] = '\n';
        fwrite_unlocked(line, 1, static_cast<size_t>(head + body) + 1, c->trace_file);
        return;
    }
    // A longer line (a script's message): the prefix, then the text formatted in full.
    std::fwrite(line, 1, static_cast<size_t>(head), c->trace_file);
    std::vfprintf(c->trace_file, format, args);
    std::fputc('\n', c->trace_file);
}

}  // namespace

void record_system_start(int32_t seed, int32_t flag) {
    battle_context* c = battle_ctx();
    c->trace_seed = seed;
    c->trace_flag = flag;
}

void record_system_cleanup() {
    battle_context* c = battle_ctx();
    if (!c->trace_file) return;
    std::fclose(c->trace_file);
    c->trace_file = nullptr;
    c->trace_seed = 0;
    c->trace_flag = 0;
}

int record_system_enabled() {
    battle_context* c = battle_ctx();
    return c->trace_seed != 0 || c->trace_flag != 0;
}

void _debug_record(const char* format, ...) {
    battle_context* c = battle_ctx();
    if (c->trace_seed == 0 && c->trace_flag == 0) return;
    va_list args;
    va_start(args, format);
    write_line(c, format, args);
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
    battle_context* c = battle_ctx();
    if (c->trace_seed != 0 || c->trace_flag != 0) write_line(c, format, args);
    va_end(args);
}
