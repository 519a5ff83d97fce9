#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/engine/Exceptions.h"

class RandomGenerator;

// Random numbers on one generator shared by the process, created and seeded (differently on every run)
// on first use. The generator has no lock: use these from one thread at a time.
class RandomHelper {
public:
    RandomHelper() = delete;

    static uint64_t RandUInt64();
    static int64_t RandInt64();
    static int32_t RandInt32();
    static uint32_t RandUInt32();

    // lower ≤ v < upper; lower when equal; lower above upper raises
    // NamedArgumentException<engine::ArgumentOutOfRangeException>.
    static int32_t RandomNumber(int32_t lower, int32_t upper);
    // A multiple of 0.01 with floor(lower × 100)/100 ≤ v < floor(upper × 100)/100.
    static float RandomNumber(float lower, float upper);
    // minValue ≤ v < maxValue, minValue when equal; maxValue below minValue raises
    // NamedArgumentException<engine::ArgumentException> "minValue is great than maxValue" ("minValue").
    static int64_t NextLong(int64_t minValue, int64_t maxValue);
    static bool RandomBool();
    // One of 0, 0.000001, …, 0.999999.
    static float RandFloat01();

    // RandomNumber(array[0], array[1]); fewer than two elements raise engine::IndexOutOfRangeException.
    static int32_t RandomArray_Len2(std::span<const int32_t> array);

    // An element of a non-empty array; an empty one raises engine::IndexOutOfRangeException.
    template <class T>
    static T RandomArray(std::span<const T> array) {
        const int32_t index = RandomNumber(0, static_cast<int32_t>(array.size()));
        if (array.empty()) ThrowIndexOutOfRange();
        return array[static_cast<std::size_t>(index)];
    }
    template <class T, std::size_t N>
    static T RandomArray(const std::array<T, N>& array) {
        return RandomArray(std::span<const T>(array));
    }
    template <class T, std::size_t N>
    static T RandomArray(const T (&array)[N]) {
        return RandomArray(std::span<const T>(array));
    }
    // An element of the list, T{} for an empty list.
    template <class T>
    static T RandomArray(const std::vector<T>& array) {
        if (array.empty()) return T{};
        return array[static_cast<std::size_t>(RandomNumber(0, static_cast<int32_t>(array.size())))];
    }

    // Every position swaps with a partner drawn from the whole list; fewer than 2 elements stay.
    template <class T>
    static void BreakRank(std::vector<T>& arr) {
        if (arr.size() < 2) return;
        const int32_t count = static_cast<int32_t>(arr.size());
        for (int32_t i = 0; i < count; ++i) {
            const int32_t j = RandomNumber(0, count);
            if (i != j) std::swap(arr[static_cast<std::size_t>(i)], arr[static_cast<std::size_t>(j)]);
        }
    }
    template <class T>
    static void BreakRank(std::vector<T>* arr) {
        if (arr != nullptr) BreakRank(*arr);
    }

    // min(sum, |max − min| + 1) distinct values of min … max (both included) in the order drawn. A
    // negative sum raises engine::OverflowException; min above max with a count raises
    // NamedArgumentException<engine::ArgumentOutOfRangeException>.
    static std::vector<int32_t> GetRandoms(int32_t sum, int32_t min, int32_t max);

    // destList becomes a circular run of randCount elements of sourceList in source order, starting
    // anywhere but at the last element, or the whole source when it holds at most randCount elements.
    // False, with nothing changed, for a missing list or a negative randCount.
    template <class T>
    static bool GetRandListByCount(const std::vector<T>* sourceList, std::vector<T>* destList,
                                   int32_t randCount) {
        if (sourceList == nullptr || destList == nullptr || randCount < 0) return false;
        destList->clear();
        const int64_t count = static_cast<int64_t>(sourceList->size());
        if (count <= randCount) {
            destList->insert(destList->end(), sourceList->begin(), sourceList->end());
            return true;
        }
        if (randCount == 0) return true;
        const int64_t start = RandomNumber(0, static_cast<int32_t>(count - 1));
        for (int64_t k = start; k < start + randCount; ++k) {
            destList->push_back((*sourceList)[static_cast<std::size_t>(k % count)]);
        }
        return true;
    }
    template <class T>
    static bool GetRandListByCount(const std::vector<T>& sourceList, std::vector<T>& destList,
                                   int32_t randCount) {
        return GetRandListByCount(&sourceList, &destList, randCount);
    }

    // Weighted picks: the index whose running sum first reaches a draw 1 … total, -1 when none does.
    static int32_t RandomByWeight(std::span<const int32_t> weights);
    static int32_t RandomByWeight(const std::vector<int32_t>& weights);
    static int32_t RandomByWeight(const std::vector<int32_t>& weights, int32_t weightRandomMinVal);
    static int32_t RandomByWeight(const std::vector<int64_t>& weights);

    // rate 0: false; else a draw 0 … 99 at most rate.
    static bool GetRandomTrigger(int32_t rate);

private:
    [[noreturn]] static void ThrowIndexOutOfRange();
    // 1 … n.
    static int32_t Rand(int32_t n);
    static int32_t PickByWeight(std::span<const int32_t> weights, int32_t drawTop);
};
