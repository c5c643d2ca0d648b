#pragma once
// The device's physical memory in bytes (0 when it cannot be read).
unsigned long long thirdparty_get_memory_size();
