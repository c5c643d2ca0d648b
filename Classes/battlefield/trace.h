// The battle trace "app.txt" in the writable directory: one line per rule decision and draw,
// each beginning with the tick. On while either switch is non-zero.
#pragma once

#include "battle_types.h"

// Sets both switches; the file "app.txt" is opened (emptied) in the writable directory by the
// first line written while the trace is on.
void record_system_start(int32_t seed, int32_t flag);
// Closes an open trace file and sets both switches to 0; with no file open, changes nothing.
void record_system_cleanup();
// Whether trace lines are written now.
int record_system_enabled();
// Writes one trace line (the tick right-aligned in five columns, ": ", the text) when the trace is
// on; nothing otherwise.
void _debug_record(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the line to the standard output (followed by a newline) and to the trace.
void _debug_record_echo(const char* format, ...) __attribute__((format(printf, 1, 2)));
