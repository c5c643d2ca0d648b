// The battle's one rule for turning computed numbers into integer fields: truncation towards
// zero, held at the ends of the range, NaN as 0. The boundaries are where copies of the rule
// used to disagree.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "int_convert.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Convert, DoubleToInt32) {
    struct {
        double in;
        int32_t out;
    } cases[] = {
        {0.0, 0},         {-0.0, 0},      {0.9, 0},     {-0.9, 0},          {1.5, 1},
        {-1.5, -1},       {2147483646.9, 2147483646},   {2147483647.0, INT32_MAX},
        {2147483647.5, INT32_MAX},        {2147483648.0, INT32_MAX},        {1e300, INT32_MAX},
        {kInf, INT32_MAX}, {-2147483647.5, -2147483647}, {-2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},       {-kInf, INT32_MIN},               {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(i32_from_double(c.in), c.out) << c.in;
}

TEST(Convert, FloatToInt32) {
    struct {
        float in;
        int32_t out;
    } cases[] = {
        {0.0f, 0},
        {-0.5f, 0},
        {99.99f, 99},
        {-99.99f, -99},
        // The largest float below 2^31 fits and is kept; 2^31 itself does not.
        {2147483520.0f, 2147483520},
        {2147483648.0f, INT32_MAX},
        {3.0e9f, INT32_MAX},
        {HUGE_VALF, INT32_MAX},
        {-2147483520.0f, -2147483520},
        {-2147483648.0f, INT32_MIN},
        {-3.0e9f, INT32_MIN},
        {-HUGE_VALF, INT32_MIN},
        {NAN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(i32_from_float(c.in), c.out) << c.in;
}

TEST(Convert, DoubleToInt64AndInt64ToInt32) {
    struct {
        double in;
        int64_t out;
    } wide[] = {{-1.9, -1},
                {9007199254740993.0, 9007199254740992LL},
                {9223372036854774784.0, 9223372036854774784LL},  // largest double below 2^63
                {9223372036854775808.0, INT64_MAX},
                {kInf, INT64_MAX},
                {-9223372036854775808.0, INT64_MIN},
                {-kInf, INT64_MIN},
                {std::nan(""), 0}};
    for (const auto& c : wide) EXPECT_EQ(i64_from_double(c.in), c.out) << c.in;

    struct {
        int64_t in;
        int32_t out;
    } narrow[] = {{0, 0},
                  {INT32_MAX, INT32_MAX},
                  {static_cast<int64_t>(INT32_MAX) + 1, INT32_MAX},
                  {INT64_MAX, INT32_MAX},
                  {INT32_MIN, INT32_MIN},
                  {static_cast<int64_t>(INT32_MIN) - 1, INT32_MIN},
                  {INT64_MIN, INT32_MIN}};
    for (const auto& c : narrow) EXPECT_EQ(i32_from_i64(c.in), c.out) << c.in;
}

TEST(Convert, DoubleToUint32) {
    struct {
        double in;
        uint32_t out;
    } cases[] = {
        {0.0, 0u},
        {-0.0, 0u},
        {0.9, 0u},
        {-0.9, 0u},
        {-1.0, 0u},
        {-kInf, 0u},
        {std::nan(""), 0u},
        {1.5, 1u},
        {2147483648.0, 2147483648u},
        {4294967294.9, 4294967294u},
        {4294967295.0, UINT32_MAX},
        {4294967296.0, UINT32_MAX},
        {1e300, UINT32_MAX},
        {kInf, UINT32_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(u32_from_double(c.in), c.out) << c.in;
}

// Narrow quantities hold at their own type's ends; fits_in says whether a value is one at all.
TEST(Convert, NarrowQuantitiesHoldAtTheirEnds) {
    EXPECT_EQ(held_from_double<uint8_t>(300.0), 255);
    EXPECT_EQ(held_from_double<uint8_t>(255.9), 255);
    EXPECT_EQ(held_from_double<uint8_t>(-1.0), 0);
    EXPECT_EQ(held_from_double<int16_t>(40000.0), INT16_MAX);
    EXPECT_EQ(held_from_double<int16_t>(-40000.0), INT16_MIN);
    EXPECT_EQ(held_from_double<uint64_t>(1e30), UINT64_MAX);
    EXPECT_EQ(held_from_double<uint64_t>(std::nan("")), 0u);

    struct {
        double in;
        bool fits;
    } cases[] = {{0.0, true},           {-0.9, true},          {2147483647.9, true},
                 {2147483648.0, false}, {-2147483648.9, true}, {-2147483649.0, false},
                 {kInf, false},         {-kInf, false},        {std::nan(""), false}};
    for (const auto& c : cases) EXPECT_EQ(fits_in<int32_t>(c.in), c.fits) << c.in;
    EXPECT_TRUE(fits_in<uint32_t>(-0.5));
    EXPECT_FALSE(fits_in<uint32_t>(-1.0));
    EXPECT_TRUE(fits_in<uint32_t>(4294967295.0));
    EXPECT_FALSE(fits_in<uint32_t>(4294967296.0));
}

// Bit patterns keep the low bits of the truncated number: the header's table, row by row.
TEST(Convert, BitPatternsKeepTheLowBits) {
    struct {
        double in;
        uint32_t bits;
        int32_t sbits;
    } cases[] = {
        {std::nan(""), 0u, 0},
        {-1.5, 0xFFFFFFFFu, -1},
        {2147483647.9, 0x7FFFFFFFu, INT32_MAX},
        {2147483648.0, 0x80000000u, INT32_MIN},
        {-2147483648.0, 0x80000000u, INT32_MIN},
        {4294967295.0, 0xFFFFFFFFu, -1},
        {4294967296.0, 0u, 0},
        {-2147483649.0, 0x7FFFFFFFu, INT32_MAX},
        {kInf, 0xFFFFFFFFu, -1},
        {-kInf, 0u, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(u32_bits_from_double(c.in), c.bits) << c.in;
        EXPECT_EQ(i32_bits_from_double(c.in), c.sbits) << c.in;
    }
    EXPECT_EQ(bits_from_double<uint8_t>(300.0), 44);
    EXPECT_EQ(bits_from_double<uint8_t>(-1.0), 255);
    EXPECT_EQ(bits_from_double<uint16_t>(65537.0), 1);
}

}  // namespace

// A fixed unit's doubled body scale goes through the float rule: the largest float below 2^31
// fits and is kept, as the scheduler's tick conversion keeps it.
using ConvertInBattle = BattleTest;
TEST_F(ConvertInBattle, FixedUnitKeepsTheLargestFloatBelowTwoToThe31) {
    Appearance fixed{};
    fixed.body_id = 106001;
    fixed.body_scale = 1073741760;  // 2^30 - 64: doubled, exactly 2147483520.0f
    role* f = role_new(&fixed, 1, 1, 0);
    role_enter(f, &bf);
    EXPECT_EQ(f->appearance.body_scale, 2147483520);
}
