/*
 * Checks the random number generator and the helpers built on it: ranges, coin flips, weighted
 * picks, shuffles and distinct draws. As results vary from run to run, the tests assert bounds
 * that hold for each draw, sets of values that many draws should cover, and frequencies within a
 * wide tolerance. ExpectFrequency supplies that tolerance for counts out of kDraws. Edge cases
 * such as empty, reversed or overflowing input are checked with exact results or exception types.
 */
#include "Lib/Base/Helper/RandomHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Lib/Base/Helper/NamedArgumentException.h"
#include "Lib/Base/Helper/RandomEx.h"
#include "Lib/Base/Helper/RandomGenerator.h"
#include "platform/engine/Exceptions.h"

namespace {

constexpr int kDraws = 20000;

// A count of successes with probability p over n draws lies within 6 standard deviations.
void ExpectFrequency(int hits, int n, double p) {
    // For 20000 draws at p 0.1 the mean is 2000 and sigma about 42.4, so counts from about 1745 to
    // 2255 pass. The extra 1 keeps the band open when sigma is 0, at p 0 or 1.
    const double mean = n * p;
    const double sigma = std::sqrt(n * p * (1 - p));
    EXPECT_NEAR(hits, mean, 6 * sigma + 1) << "p " << p;
}

TEST(RandomGenerator, OperationsStayInTheirRanges) {
    RandomGenerator random;
    std::set<int32_t> small;
    for (int i = 0; i < kDraws; ++i) {
        const int32_t n = random.Next();
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 2147483647);
        const int32_t below = random.Next(3);
        ASSERT_GE(below, 0);
        ASSERT_LT(below, 3);
        const int32_t ranged = random.Next(-2, 2);
        ASSERT_GE(ranged, -2);
        ASSERT_LT(ranged, 2);
        small.insert(ranged);
        // The width of this range, 4294967295, does not fit in an int32, so the generator must
        // compute it in a wider type.
        const int32_t wide = random.Next(INT32_MIN, INT32_MAX);
        ASSERT_LT(wide, INT32_MAX);
        const double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    // All four values must turn up, which shows that the lower bound is included and the upper
    // bound is not.
    EXPECT_EQ(small, (std::set<int32_t>{-2, -1, 0, 1}));
    // A zero limit and an empty range are accepted and give the lower bound. Only a negative limit
    // or reversed bounds throw.
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_EQ(random.Next(5, 5), 5);
    EXPECT_THROW(random.Next(-1), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(random.Next(2, 1), engine::ArgumentOutOfRangeException);
}

TEST(RandomGenerator, SeedsDifferAndAFixedSeedRepeats) {
    RandomGenerator a;
    RandomGenerator b;
    std::vector<int32_t> drawsA;
    std::vector<int32_t> drawsB;
    // Eight draws are compared because a single pair could match by chance even with different
    // seeds.
    for (int i = 0; i < 8; ++i) {
        drawsA.push_back(a.Next());
        drawsB.push_back(b.Next());
    }
    EXPECT_NE(drawsA, drawsB);
    RandomGenerator c(42);
    RandomGenerator d(42);
    EXPECT_EQ(c.Next(), d.Next());
}

TEST(RandomEx, Widths) {
    RandomGenerator random;
    int negatives = 0;
    uint64_t orOfAll = 0;
    for (int i = 0; i < kDraws; ++i) {
        ASSERT_LT(RandomEx::RandUInt32(random), 2147483647u);
        ASSERT_GE(RandomEx::RandInt32(random), 0);
        // The 64-bit value uses the sign bit, unlike the 32-bit one, so about half of the draws
        // are negative.
        if (RandomEx::RandInt64(random) < 0) ++negatives;
        // A bit stuck at 0 would stay 0 in the combined value, so the final comparison covers all
        // 64 bits.
        orOfAll |= RandomEx::RandUInt64(random);
    }
    ExpectFrequency(negatives, kDraws, 0.5);
    EXPECT_EQ(orOfAll, UINT64_MAX);
}

TEST(RandomHelper, RandomNumberInts) {
    EXPECT_EQ(RandomHelper::RandomNumber(5, 5), 5);
    // The upper bound is excluded, so the range from 0 to 1 holds just the value 0.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(RandomHelper::RandomNumber(0, 1), 0);
    int tens = 0;
    for (int i = 0; i < kDraws; ++i) {
        const int32_t v = RandomHelper::RandomNumber(0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        // Counts draws of 9, the highest value possible, which should be a tenth of all draws.
        if (v == 9) ++tens;
    }
    ExpectFrequency(tens, kDraws, 0.1);
    EXPECT_THROW(RandomHelper::RandomNumber(3, 2), engine::ArgumentOutOfRangeException);
}

TEST(RandomHelper, RandomNumberFloatsHaveTwoDecimals) {
    std::set<int> hundredths;
    for (int i = 0; i < kDraws; ++i) {
        const float v = RandomHelper::RandomNumber(0.5f, 1.5f);
        ASSERT_GE(v, 0.5f);
        ASSERT_LT(v, 1.5f);
        const float scaled = v * 100.0f;
        // Most two-decimal values have no exact float form, so the scaled value is compared with
        // its nearest integer within a small tolerance.
        ASSERT_NEAR(scaled, std::round(scaled), 1e-3) << v;
        hundredths.insert(static_cast<int>(std::lround(scaled)));
    }
    // From 0.5 up to but not including 1.5 there are 100 steps of 0.01, scaled to 50 through 149.
    // With 20000 draws each is expected about 200 times, so a missing one points to a wrong range.
    EXPECT_EQ(hundredths.size(), 100u);
    EXPECT_EQ(*hundredths.begin(), 50);
    EXPECT_EQ(*hundredths.rbegin(), 149);
    EXPECT_FLOAT_EQ(RandomHelper::RandomNumber(0.25f, 0.25f), 0.25f);
    EXPECT_THROW(RandomHelper::RandomNumber(2.0f, 1.0f), engine::ArgumentOutOfRangeException);
}

TEST(RandomHelper, NextLong) {
    EXPECT_EQ(RandomHelper::NextLong(7, 7), 7);
    // Caught by hand because the message and the parameter name are checked as well as the type.
    try {
        RandomHelper::NextLong(8, 7);
        FAIL();
    } catch (const NamedArgumentException<engine::ArgumentException>& e) {
        EXPECT_STREQ(e.what(), "minValue is great than maxValue");
        EXPECT_EQ(e.paramName(), "minValue");
    }
    for (int i = 0; i < kDraws; ++i) {
        const int64_t v = RandomHelper::NextLong(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        // The distance between these bounds is exactly INT64_MAX, the widest that a signed 64-bit
        // difference can hold.
        const int64_t big = RandomHelper::NextLong(INT64_MIN / 2, INT64_MAX / 2);
        ASSERT_GE(big, INT64_MIN / 2);
        ASSERT_LT(big, INT64_MAX / 2);
        // This range holds a single value, right below the top of the type, where adding to the
        // lower bound could easily overflow.
        ASSERT_LT(RandomHelper::NextLong(INT64_MAX - 1, INT64_MAX), INT64_MAX);
    }
}

TEST(RandomHelper, CoinsTriggersAndUnitFloats) {
    int heads = 0;
    int rate1 = 0;
    int rate50 = 0;
    for (int i = 0; i < kDraws; ++i) {
        if (RandomHelper::RandomBool()) ++heads;
        // A positive rate is expected to succeed with a chance of (rate + 1) / 100: 1 gives 0.02,
        // 50 gives 0.51, and 99 is already certain. Zero does not follow this and, like negative
        // rates, never succeeds.
        if (RandomHelper::GetRandomTrigger(1)) ++rate1;
        if (RandomHelper::GetRandomTrigger(50)) ++rate50;
        ASSERT_FALSE(RandomHelper::GetRandomTrigger(0));
        ASSERT_FALSE(RandomHelper::GetRandomTrigger(-5));
        ASSERT_TRUE(RandomHelper::GetRandomTrigger(99));
        ASSERT_TRUE(RandomHelper::GetRandomTrigger(100));
        const float f = RandomHelper::RandFloat01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        ASSERT_LT(RandomHelper::RandUInt32(), 2147483648u);
    }
    ExpectFrequency(heads, kDraws, 0.5);
    // About 400 hits are expected, give or take 120. A plain one percent would give about 200 and
    // fail.
    ExpectFrequency(rate1, kDraws, 0.02);
    ExpectFrequency(rate50, kDraws, 0.51);
}

TEST(RandomHelper, RandomElements) {
    // The third element is zero-filled. Since the helper picks from the first two, a 0 among the
    // results would mean it used the full length.
    const std::array<int32_t, 3> bounds = {10, 12};
    const int32_t one[] = {4};
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = RandomHelper::RandomArray_Len2(bounds);
        ASSERT_TRUE(v == 10 || v == 11) << v;
        ASSERT_EQ(RandomHelper::RandomArray(one), 4);
    }
    EXPECT_THROW(RandomHelper::RandomArray_Len2(std::span<const int32_t>(one)),
                 engine::IndexOutOfRangeException);
    // The overloads differ on empty input: the span throws, while the vector gives a
    // default-constructed element, here an empty string.
    EXPECT_THROW(RandomHelper::RandomArray(std::span<const int32_t>()), engine::IndexOutOfRangeException);
    EXPECT_EQ(RandomHelper::RandomArray(std::vector<std::string>()), "");
    std::set<std::string> seen;
    const std::vector<std::string> list = {"a", "b", "c"};
    for (int i = 0; i < 1000; ++i) seen.insert(RandomHelper::RandomArray(list));
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
}

TEST(RandomHelper, BreakRankKeepsTheElements) {
    std::vector<int> values = {1, 2, 2, 3, 4, 5, 6, 7};
    int unchanged = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<int> shuffled = values;
        RandomHelper::BreakRank(shuffled);
        if (shuffled == values) ++unchanged;
        std::sort(shuffled.begin(), shuffled.end());
        // The source is already in ascending order, so sorting the shuffled copy must restore it
        // exactly. This catches lost or repeated elements.
        ASSERT_EQ(shuffled, values);
    }
    // Eight elements with one equal pair have 20160 distinct orders, so an even shuffle should
    // hardly ever leave the list as it was. The limit of 20 in 200 rounds leaves ample room.
    EXPECT_LT(unchanged, 20);
    std::vector<int> single = {9};
    RandomHelper::BreakRank(single);
    EXPECT_EQ(single, std::vector<int>{9});
    // A null list is accepted and ignored.
    RandomHelper::BreakRank(static_cast<std::vector<int>*>(nullptr));
}

TEST(RandomHelper, GetRandomsDrawsDistinctValues) {
    for (int round = 0; round < 100; ++round) {
        // Both bounds are included, and a count larger than the range is cut to it: ten values
        // asked from 1 to 5 give all five.
        std::vector<int32_t> values = RandomHelper::GetRandoms(10, 1, 5);
        ASSERT_EQ(values.size(), 5u);
        std::sort(values.begin(), values.end());
        ASSERT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4, 5}));
        const std::vector<int32_t> three = RandomHelper::GetRandoms(3, -100, 100);
        ASSERT_EQ(std::set<int32_t>(three.begin(), three.end()).size(), 3u);
        for (const int32_t v : three) ASSERT_TRUE(v >= -100 && v <= 100);
    }
    EXPECT_EQ(RandomHelper::GetRandoms(3, 4, 4), std::vector<int32_t>{4});
    // A count of zero gives an empty list before the reversed bounds matter. The same bounds with
    // a count of 2 throw below.
    EXPECT_TRUE(RandomHelper::GetRandoms(0, 9, 1).empty());
    // The included upper bound has no int32 successor, so a limit computed as maximum plus one
    // would overflow here.
    EXPECT_EQ(RandomHelper::GetRandoms(2, INT32_MAX, INT32_MAX).size(), 1u);
    const std::vector<int32_t> extremes = RandomHelper::GetRandoms(2, INT32_MIN, INT32_MIN + 1);
    EXPECT_EQ(std::set<int32_t>(extremes.begin(), extremes.end()),
              (std::set<int32_t>{INT32_MIN, INT32_MIN + 1}));
    EXPECT_THROW(RandomHelper::GetRandoms(2, 9, 1), engine::ArgumentOutOfRangeException);
    // Reversed by one, the bounds give a width of 2 to 1 inclusive of zero, which must still be an
    // error and not an empty result.
    EXPECT_THROW(RandomHelper::GetRandoms(2, 2, 1), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(RandomHelper::GetRandoms(-1, 1, 5), engine::OverflowException);
}

TEST(RandomHelper, GetRandListByCountTakesACircularRun) {
    // The values equal their indices, so dest[0] tells where a run started and the rest can be
    // checked by arithmetic.
    const std::vector<int> source = {0, 1, 2, 3, 4};
    std::vector<int> dest = {99};
    // Asking for the full size gives the source in its own order, not from a random start, and the
    // old content of dest is replaced.
    EXPECT_TRUE(RandomHelper::GetRandListByCount(source, dest, 5));
    EXPECT_EQ(dest, source);
    EXPECT_TRUE(RandomHelper::GetRandListByCount(source, dest, 0));
    EXPECT_TRUE(dest.empty());

    std::set<int> starts;
    bool wrapped = false;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(RandomHelper::GetRandListByCount(source, dest, 2));
        ASSERT_EQ(dest.size(), 2u);
        ASSERT_EQ(dest[1], dest[0] + 1) << "never the last element followed by the first";
        starts.insert(dest[0]);
        ASSERT_TRUE(RandomHelper::GetRandListByCount(source, dest, 3));
        // Runs of three may wrap: starting at 3 they give 3, 4, 0. Runs of two do not, so 4 is
        // absent from the starts.
        ASSERT_EQ(dest[1], (dest[0] + 1) % 5);
        ASSERT_EQ(dest[2], (dest[0] + 2) % 5);
        if (dest == std::vector<int>{3, 4, 0}) wrapped = true;
    }
    EXPECT_EQ(starts, (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(wrapped);

    dest = {7};
    // A refused call returns false and leaves dest as it was.
    EXPECT_FALSE(RandomHelper::GetRandListByCount(source, dest, -1));
    EXPECT_EQ(dest, std::vector<int>{7});
    // The element type is spelled out because it cannot be deduced from nullptr.
    EXPECT_FALSE(RandomHelper::GetRandListByCount<int>(nullptr, &dest, 1));
    EXPECT_FALSE(RandomHelper::GetRandListByCount<int>(&source, nullptr, 1));
}

TEST(RandomHelper, RandomByWeightFollowsTheWeights) {
    // The total is 4, so index 0 should come up in a quarter of the draws, about 5000 times, index
    // 1 not at all, and index 2 otherwise. The three containers exercise three overloads.
    const std::array<int32_t, 3> weights = {1, 0, 3};
    const std::vector<int32_t> list(weights.begin(), weights.end());
    const std::vector<int64_t> longs(weights.begin(), weights.end());
    std::array<int, 3> arrayHits{};
    std::array<int, 3> listHits{};
    std::array<int, 3> longHits{};
    for (int i = 0; i < kDraws; ++i) {
        ++arrayHits[static_cast<std::size_t>(RandomHelper::RandomByWeight(weights))];
        ++listHits[static_cast<std::size_t>(RandomHelper::RandomByWeight(list))];
        ++longHits[static_cast<std::size_t>(RandomHelper::RandomByWeight(longs))];
    }
    for (const auto& hits : {arrayHits, listHits, longHits}) {
        EXPECT_EQ(hits[1], 0);
        ExpectFrequency(hits[0], kDraws, 0.25);
    }
}

TEST(RandomHelper, RandomByWeightEdges) {
    EXPECT_EQ(RandomHelper::RandomByWeight(std::array<int32_t, 2>{0, 0}), -1);
    EXPECT_EQ(RandomHelper::RandomByWeight(std::span<const int32_t>()), -1);
    // A single zero weight separates the overloads: the array form finds nothing and gives -1,
    // while the vector forms below give index 0.
    EXPECT_EQ(RandomHelper::RandomByWeight(std::array<int32_t, 1>{0}), -1);
    EXPECT_EQ(RandomHelper::RandomByWeight(std::array<int32_t, 1>{5}), 0);
    EXPECT_EQ(RandomHelper::RandomByWeight(std::vector<int32_t>{}), -1);
    EXPECT_EQ(RandomHelper::RandomByWeight(std::vector<int32_t>{0}), 0);
    EXPECT_EQ(RandomHelper::RandomByWeight(std::vector<int64_t>{0}), 0);
    EXPECT_EQ(RandomHelper::RandomByWeight(std::vector<int64_t>{0, 0}), -1);
    EXPECT_EQ(RandomHelper::RandomByWeight(std::vector<int32_t>{0, 0}, 0), -1);
    EXPECT_THROW(RandomHelper::RandomByWeight(std::vector<int32_t>{-3, 1}),
                 engine::ArgumentOutOfRangeException);
    // The 64-bit overload reports a negative total with a different exception type from the 32-bit
    // one.
    EXPECT_THROW(RandomHelper::RandomByWeight(std::vector<int64_t>{-3, 1}), engine::ArgumentException);
    // A total that wraps at 32 bits turns negative and reverses the draw's bounds.
    EXPECT_THROW(RandomHelper::RandomByWeight(std::vector<int32_t>{INT32_MAX, 1}),
                 engine::ArgumentOutOfRangeException);
    // The sum is exactly INT32_MAX and does fit, yet this throws too, so the largest usable total
    // lies below it.
    EXPECT_THROW(RandomHelper::RandomByWeight(std::vector<int32_t>{INT32_MAX, 0}),
                 engine::ArgumentOutOfRangeException);
    // The sum is 2^63 - 2, one below INT64_MAX, so it fits without wrapping.
    const std::vector<int64_t> huge = {INT64_MAX / 2, INT64_MAX / 2};
    const int32_t index = RandomHelper::RandomByWeight(huge);
    EXPECT_TRUE(index == 0 || index == 1);

    int misses = 0;
    for (int i = 0; i < kDraws; ++i) {
        // The second argument stands in for the total. With weights summing to 2 out of 4, half of
        // the draws land past the last weight and give -1.
        const int32_t pick = RandomHelper::RandomByWeight(std::vector<int32_t>{1, 1}, 4);
        ASSERT_GE(pick, -1);
        ASSERT_LE(pick, 1);
        if (pick == -1) ++misses;
    }
    ExpectFrequency(misses, kDraws, 0.5);
}

}  // namespace
