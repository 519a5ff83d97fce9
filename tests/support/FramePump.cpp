/*
 * Runs engine frames on the calling thread until a condition holds or time runs out; a condition
 * that already holds costs no frame.
 */
#include "support/FramePump.h"

#include <thread>

#include "platform/engine/Engine.h"

namespace lunvar::test {

bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::Engine::Frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace lunvar::test
