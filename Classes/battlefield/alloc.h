// The one way the battle core allocates its records: zeroed, and never null. A battle cannot go
// on correctly with a record missing (and a replay would then differ), so running out of memory
// ends the process at once instead of leaving every caller a null to handle.
#pragma once

#include <cstdlib>

// A zeroed T from the C heap (free it with std::free); aborts when memory is exhausted.
template <class T>
T* alloc_zeroed() {
    T* p = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (!p) std::abort();
    return p;
}
