#pragma once
// The device's physical memory in bytes (0 when it cannot be read).
long long thirdparty_get_memory_size();
