/*
 * Draws from the static engine::Random and checks bounds, spread, replay from a seed and use from
 * several threads. InitState sets state that the static calls share, so the tests that rely on
 * which values turn up seed it first. The thread test checks bounds alone and takes whatever state
 * it finds.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "platform/engine/Random.h"

using engine::Random;

TEST(Random, FloatRangeStaysWithinBothEndsInEitherOrder) {
    Random::InitState(7);
    struct Case {
        float a, b;
    };
    // The last pair is the widest float allows: hi - lo overflows to infinity, so scaling a
    // fraction by that width would leave the range.
    for (const Case& k : {Case{1, 5}, Case{5, 1}, Case{-3, 3}, Case{0, 360}, Case{-FLT_MAX, FLT_MAX}}) {
        const float lo = std::fmin(k.a, k.b);
        const float hi = std::fmax(k.a, k.b);
        for (int i = 0; i < 2000; ++i) {
            const float v = Random::Range(k.a, k.b);
            ASSERT_TRUE(v >= lo && v <= hi) << k.a << ".." << k.b << " gave " << v;
        }
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    // An upper end that is NaN or infinite gives back the first argument.
    EXPECT_EQ(Random::Range(1.0f, NAN), 1.0f);
    EXPECT_EQ(Random::Range(1.0f, INFINITY), 1.0f);
}

TEST(Random, FloatRangeSpreadsOverTheWholeInterval) {
    Random::InitState(11);
    int low = 0;
    int high = 0;
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::Range(4.0f, 40.0f);
        // The comparison adds 0 or 1. With 10000 draws over 36 units, about 278 should fall in
        // each outer unit, so 150 leaves room for chance.
        low += v < 5.0f;
        high += v > 39.0f;
    }
    // About 1/36 of the draws each; a generator stuck in the middle or scaled wrongly fails.
    EXPECT_GT(low, 150);
    EXPECT_GT(high, 150);
}

TEST(Random, IntRangeExcludesTheUpperEnd) {
    Random::InitState(3);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(Random::Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    std::set<int> dice;
    // Range(1, 100) has 99 possible values; 2000 draws make missing 1 or 99 very unlikely.
    for (int i = 0; i < 2000; ++i) dice.insert(Random::Range(1, 100));
    EXPECT_EQ(*dice.begin(), 1);
    EXPECT_EQ(*dice.rbegin(), 99);
    struct Case {
        int min, max, expected;
    };
    // One value, and empty or reversed ranges, give the lower end.
    for (const Case& k : {Case{5, 6, 5}, Case{5, 5, 5}, Case{5, 2, 5}, Case{INT_MAX, INT_MAX, INT_MAX}}) {
        EXPECT_EQ(Random::Range(k.min, k.max), k.expected) << k.min << ".." << k.max;
    }
    // The widest range does not overflow.
    for (int i = 0; i < 100; ++i) EXPECT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, SameSeedReplaysTheSameDraws) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0.0f, 1.0f) + float(Random::Range(0, 1000)));
    Random::InitState(42);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(first[i], Random::Range(0.0f, 1.0f) + float(Random::Range(0, 1000)));
}

TEST(Random, DrawsFromSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    // One slot per thread, so the threads share no element and need no lock; the sums are read
    // after join.
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&bad, t] {
            for (int i = 0; i < 20000; ++i) {
                const int v = Random::Range(0, 10);
                bad[t] += v < 0 || v >= 10;
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int b : bad) EXPECT_EQ(b, 0);
}
