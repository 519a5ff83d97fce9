/*
 * Checks that a type derived from Singleton is built once on first access, even when threads race
 * for it, and that an exception from its constructor is kept and raised again. A separate derived
 * type serves each test, so no test sees another's instance or stored failure. Two atomic counters
 * record constructions and are not reset, so they count over the whole process.
 */
#include "Lib/Base/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_slowConstructions{0};
std::atomic<int> g_failingConstructions{0};

class Slow : public Singleton<Slow> {
public:
    Slow() {
        ++g_slowConstructions;
        // Keeps the construction open while the other threads arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int value = 5;
};

class Failing : public Singleton<Failing> {
public:
    Failing() {
        ++g_failingConstructions;
        throw std::runtime_error("cannot build");
    }
};

class Plain : public Singleton<Plain> {
public:
    int value = 0;
};

TEST(SingletonTest, ConcurrentFirstAccessConstructsOnce) {
    constexpr int kThreads = 8;
    // The latch lets the eight threads go together, so they reach Instance() while the 50 ms
    // constructor is still running.
    std::latch start(kThreads);
    // Every thread writes its own slot, so no lock is needed, and the slots are read after the
    // joins.
    std::vector<Slow*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = &Slow::Instance();
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(g_slowConstructions, 1);
    for (Slow* instance : seen) EXPECT_EQ(instance, &Slow::Instance());
    EXPECT_EQ(Slow::Instance().value, 5);
}

TEST(SingletonTest, InstanceIsSharedButOthersMayBeMade) {
    Plain::Instance().value = 3;
    EXPECT_EQ(Plain::Instance().value, 3);
    Plain other;
    EXPECT_NE(&other, &Plain::Instance());
}

TEST(SingletonTest, ConstructorFailureIsRememberedAndRaisedAgain) {
    // Only the address is kept and compared. It is not dereferenced once the handler has ended.
    const std::exception* first = nullptr;
    try {
        Failing::Instance();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        first = &e;
        EXPECT_STREQ(e.what(), "cannot build");
    }
    for (int i = 0; i < 3; ++i) {
        try {
            Failing::Instance();
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(&e, first);  // the same exception object
        }
    }
    std::thread([] { EXPECT_THROW(Failing::Instance(), std::runtime_error); }).join();
    // Five calls were made, one at first, three in the loop and one on another thread, yet the
    // constructor ran once.
    EXPECT_EQ(g_failingConstructions, 1);
}

}  // namespace
