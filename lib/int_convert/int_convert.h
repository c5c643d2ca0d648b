// The two rules by which the client turns a number (computed, read from a file or given by a
// script) into an integer. Every place that converts one calls one of them; the engine, the
// battle core, the engine changes and the rest of the client alike.
//
// Quantities (sizes, counts, offsets, indices, tags, points, battle fields): truncation towards
// zero, held at the ends of the integer type's range, and a value that is not a number counts as
// 0. Every value that fits is simply truncated, so results stay as the plain cast gives them;
// only values a script or a hostile input can push out of range are held instead of being
// undefined behaviour. Callers that must refuse an out-of-range value test `fits_in<T>` first.
//
// Bit patterns (colours given as one number, flags, masks, GL enumerations and bitfields):
// truncation towards zero, then the low bits of the type's width, two's complement, as LuaJIT's
// bit library and a C cast from a 64-bit integer treat them: -1 is 0xFFFFFFFF, 0x80000000 and
// -0x80000000 are the same pattern, 300 in a byte is 44. NaN is 0; a number beyond 64-bit range
// is held at int64's ends before its low bits are taken.
//
//   input                 i32_from_double  u32_from_double  u32_bits_from_double  i32_bits_from_double
//   NaN                   0                0                0                     0
//   -1.5                  -1               0                0xFFFFFFFF            -1
//   2147483647.9          2147483647       2147483647       0x7FFFFFFF            2147483647
//   2147483648 (2^31)     INT32_MAX        2147483648       0x80000000            INT32_MIN
//   4294967295            INT32_MAX        UINT32_MAX       0xFFFFFFFF            -1
//   4294967296 (2^32)     INT32_MAX        UINT32_MAX       0                     0
//   -2147483649           INT32_MIN        0                0x7FFFFFFF            INT32_MAX
//   +inf / -inf           INT32_MAX / MIN  UINT32_MAX / 0   0xFFFFFFFF / 0        -1 / 0
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

// ---- quantities

// n truncated towards zero and held at the ends of T's range; 0 for NaN.
template <class T>
inline T held_from_double(double n)
{
    static_assert(std::is_integral<T>::value && !std::is_same<T, bool>::value, "an integer type");
    using L = std::numeric_limits<T>;
    if (!(n == n)) return 0;
    // L::max() + 1 and L::min() are powers of two, exact in a double for every width.
    constexpr double upper = static_cast<double>(L::max() / 2 + 1) * 2.0;
    constexpr double lower = static_cast<double>(L::min());
    if (n >= upper) return L::max();
    if (n <= lower) return L::min();
    return static_cast<T>(n);
}

// Whether n, truncated towards zero, is a value of T (false for NaN and infinities).
template <class T>
inline bool fits_in(double n)
{
    using L = std::numeric_limits<T>;
    constexpr double upper = static_cast<double>(L::max() / 2 + 1) * 2.0;
    return n == n && n > static_cast<double>(L::min()) - 1.0 && n < upper;
}

// n truncated towards zero; INT32_MAX from 2^31 up, INT32_MIN from -2^31 down, 0 for NaN.
inline int32_t i32_from_double(double n) { return held_from_double<int32_t>(n); }

// The same rule for single precision: 2147483520.0f, the largest float below 2^31, still fits.
inline int32_t i32_from_float(float n) { return held_from_double<int32_t>(n); }

// n truncated towards zero; INT64_MAX from 2^63 up, INT64_MIN from -2^63 down, 0 for NaN.
inline int64_t i64_from_double(double n) { return held_from_double<int64_t>(n); }

// n truncated towards zero; 0 for negatives and NaN, UINT32_MAX from 2^32 - 1 up.
inline uint32_t u32_from_double(double n) { return held_from_double<uint32_t>(n); }

// v held at the ends of int32's range.
inline int32_t i32_from_i64(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

// ---- bit patterns

// The low bits of n truncated towards zero (held at int64's ends first), as a T; 0 for NaN.
template <class T>
inline T bits_from_double(double n)
{
    static_assert(std::is_integral<T>::value && !std::is_same<T, bool>::value, "an integer type");
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(static_cast<uint64_t>(held_from_double<int64_t>(n))));
}

inline uint32_t u32_bits_from_double(double n) { return bits_from_double<uint32_t>(n); }
inline int32_t i32_bits_from_double(double n) { return bits_from_double<int32_t>(n); }
