// The renderer's overlap index: whether a quad may join a batch without anything drawn later
// covering it. It may answer "covered" when unsure, never "free" when something later overlaps.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "renderer/CCQuadOverlapIndex.h"

using cocos2d::QuadBounds;
using cocos2d::QuadOverlapIndex;

namespace {

struct Part {
    QuadBounds bounds;
    uint32_t batch;
};

bool coveredByBruteForce(const std::vector<Part>& parts, const QuadBounds& b, uint32_t batch)
{
    for (const Part& p : parts)
        if (p.batch > batch && p.bounds.overlaps(b)) return true;
    return false;
}

TEST(QuadOverlapIndex, AnswersSmallScenesExactly)
{
    struct Case {
        const char* what;
        QuadBounds query;
        uint32_t batch;
        bool covered;
    };
    // Batch 0 at (0..10), batch 1 at (20..30), batch 2 at (0..10) above, batch 3 huge off to the right.
    QuadOverlapIndex index;
    index.reset({0, 0, 100, 100}, 10);
    index.add({0, 0, 10, 10}, 0);
    index.add({20, 0, 30, 10}, 1);
    index.add({0, 20, 10, 30}, 2);
    index.add({60, 0, 5000, 1000}, 3);
    const Case cases[] = {
        {"beside everything", {40, 40, 50, 50}, 0, false},
        {"on batch 1, joining 0", {22, 2, 28, 8}, 0, true},
        {"on batch 1, joining 1", {22, 2, 28, 8}, 1, false},
        {"touching batch 1's edge only", {10, 0, 20, 10}, 0, false},
        {"on batch 2, joining 1", {5, 25, 8, 28}, 1, true},
        {"on batch 0, joining 0", {1, 1, 2, 2}, 0, false},
        {"on the large batch 3", {70, 70, 80, 80}, 2, true},
        {"on the large batch 3, joining 3", {70, 70, 80, 80}, 3, false},
        {"beyond the grid, on batch 3", {2000, 500, 2100, 600}, 0, true},
        {"beyond the grid, elsewhere", {-500, -500, -400, -400}, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(index.coveredAfter(c.query, c.batch), c.covered) << c.what;

    index.clear();
    EXPECT_FALSE(index.coveredAfter({22, 2, 28, 8}, 0)) << "cleared";
}

TEST(QuadOverlapIndex, AnUnboundedPartCoversEverything)
{
    const float inf = std::numeric_limits<float>::infinity();
    QuadOverlapIndex index;
    index.reset({0, 0, 100, 100}, 10);
    index.add({-inf, -inf, inf, inf}, 4);
    EXPECT_TRUE(index.coveredAfter({1, 1, 2, 2}, 3));
    EXPECT_FALSE(index.coveredAfter({1, 1, 2, 2}, 4));
}

TEST(QuadOverlapIndex, LargePartsAmongManyTinyOnesStayExact)
{
    // Cells fitted to tiny quads: 40 large parts of batches 1 to 40 at the left would each touch
    // hundreds of cells. Every one must still be told apart, so that a quad at the right may join
    // batch 0 while one on a large part may join only from that part's batch on.
    QuadOverlapIndex index;
    index.reset({0, 0, 960, 640}, 2);
    for (int i = 0; i < 1000; ++i) {
        const float x = float(i % 100) * 9.0f, y = float(i / 100) * 9.0f;
        index.add({x, y, x + 2, y + 2}, 0);
    }
    for (uint32_t batch = 1; batch <= 40; ++batch) {
        const float x = float((batch - 1) % 4) * 110.0f, y = 100.0f + float((batch - 1) / 4) * 50.0f;
        index.earnVisits();
        index.add({x, y, x + 100, y + 100}, batch);
    }
    EXPECT_FALSE(index.coveredAfter({800, 400, 810, 410}, 0)) << "right of every large part";
    EXPECT_TRUE(index.coveredAfter({5, 105, 15, 115}, 0)) << "on the first large part";
    EXPECT_FALSE(index.coveredAfter({5, 105, 15, 115}, 1)) << "on the first large part, joining it";
    EXPECT_TRUE(index.coveredAfter({335, 555, 345, 565}, 39)) << "on the last large part";
    EXPECT_FALSE(index.coveredAfter({335, 555, 345, 565}, 40)) << "on the last large part, joining it";
}

struct RandomCase {
    const char* name;
    int parts;
    float minSize, maxSize;
    float cellSize;
    double maxFalseCovered;  // the share of "covered" answers brute force calls free
};

void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name; }

class QuadOverlapIndexRandom : public ::testing::TestWithParam<RandomCase> {};

// Random parts in batches that only grow, as a frame's are; every query is compared with a
// brute-force answer.
TEST_P(QuadOverlapIndexRandom, NeverAnswersFreeWhereALaterBatchOverlaps)
{
    const RandomCase& c = GetParam();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    QuadOverlapIndex index;
    index.reset({0, 0, 960, 640}, c.cellSize);
    std::vector<Part> parts;
    uint32_t newest = 0;
    int falseCovered = 0, free = 0;
    for (int i = 0; i < c.parts; ++i) {
        const float w = c.minSize + unit(rng) * (c.maxSize - c.minSize);
        const float h = c.minSize + unit(rng) * (c.maxSize - c.minSize);
        const float x = -50 + unit(rng) * 1060, y = -50 + unit(rng) * 740;
        const QuadBounds b{x, y, x + w, y + h};
        const uint32_t candidate = newest == 0 ? 0 : uint32_t(rng() % (newest + 1));
        const bool truth = coveredByBruteForce(parts, b, candidate);
        index.earnVisits();
        const bool answer = index.coveredAfter(b, candidate);
        ASSERT_TRUE(answer || !truth) << "part " << i << " would join batch " << candidate << " over a later one";
        if (!truth) {
            ++free;
            falseCovered += answer;
        }
        const uint32_t batch = answer ? ++newest : candidate;
        index.add(b, batch);
        parts.push_back({b, batch});
    }
    EXPECT_LE(falseCovered, c.maxFalseCovered * free) << falseCovered << " of " << free;
}

const RandomCase kRandomCases[] = {
    {"SparseSmall", 2000, 2, 8, 8, 0.02},
    {"CellsTooSmall", 2000, 10, 40, 4, 0.05},  // quads over many cells go to a coarser grid
    {"CellsTooLarge", 2000, 2, 8, 200, 1.0},  // conservative: only soundness is asked
    {"Crowded", 4000, 20, 120, 30, 1.0},
    {"HugeQuads", 500, 200, 900, 16, 1.0},
};

INSTANTIATE_TEST_SUITE_P(Scenes, QuadOverlapIndexRandom, ::testing::ValuesIn(kRandomCases),
                         [](const ::testing::TestParamInfo<RandomCase>& info) { return std::string(info.param.name); });

} // namespace
