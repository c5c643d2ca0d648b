// The one rule by which the client turns a computed number into an integer (battle fields, screen
// points, figures, script and packet numbers): truncation towards zero, held at the ends of the
// integer's range, and a value that is not a number counts as 0. Every value that fits is simply
// truncated, so results stay as the plain cast gives them; only values a script or a hostile
// input can push out of range are held instead of being undefined behaviour.
#pragma once

#include <cstdint>

// n truncated towards zero; INT32_MAX from 2^31 up, INT32_MIN from -2^31 down, 0 for NaN.
inline int32_t i32_from_double(double n) {
    if (!(n == n)) return 0;
    if (n >= 2147483648.0) return INT32_MAX;  // 2^31
    if (n <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(n);
}

// The same rule for single precision: 2147483520.0f, the largest float below 2^31, still fits.
inline int32_t i32_from_float(float n) {
    if (!(n == n)) return 0;
    if (n >= 2147483648.0f) return INT32_MAX;
    if (n <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(n);
}

// n truncated towards zero; INT64_MAX from 2^63 up, INT64_MIN from -2^63 down, 0 for NaN.
inline int64_t i64_from_double(double n) {
    if (!(n == n)) return 0;
    if (n >= 9223372036854775808.0) return INT64_MAX;  // 2^63
    if (n <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(n);
}

// n truncated towards zero; 0 for negatives and NaN, UINT32_MAX from 2^32 - 1 up.
inline uint32_t u32_from_double(double n) {
    if (!(n > 0)) return 0;
    if (n >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(n);
}

// v held at the ends of int32's range.
inline int32_t i32_from_i64(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}
