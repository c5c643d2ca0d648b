// The battle trace "app.txt" in the writable directory: one line per rule decision and draw,
// each beginning with the tick. On while either switch is non-zero.
#pragma once

#include "battle_types.h"

void record_system_start(int32_t seed, int32_t flag);
void record_system_cleanup();
// Whether trace lines are written now.
int record_system_enabled();
void _debug_record(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the line to the standard output (followed by a newline) and to the trace.
void _debug_record_echo(const char* format, ...) __attribute__((format(printf, 1, 2)));
