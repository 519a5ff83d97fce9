#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "support/EngineFixture.h"

namespace tasks::test {

// Where a continuation ran: the frame number and the stage of the loop.
struct Stamp {
    int64_t frame = -1;
    std::optional<engine::Stage> stage;

    static Stamp Now() { return {engine::Time::frameCount(), engine::FrameLoop::CurrentStage()}; }
    bool operator==(const Stamp&) const = default;
};

inline void PrintTo(const Stamp& s, std::ostream* os) {
    *os << "frame " << s.frame << " stage " << (s.stage ? static_cast<int>(*s.stage) : -1);
}

// The exception entries written to the engine log while it lives.
class ExceptionLog {
public:
    ExceptionLog()
        : _subscription(engine::EngineLog::SubscribeThreaded(
              [this](const std::string& condition, const std::string&, engine::LogKind type) {
                  if (type != engine::LogKind::Exception) return;
                  std::lock_guard lock(_mutex);
                  _entries.push_back(condition);
              })) {}

    std::vector<std::string> Entries() {
        std::lock_guard lock(_mutex);
        return _entries;
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _entries;
    engine::LogSubscription _subscription;
};

class TasksTest : public lunvar::test::EngineTest {};

}  // namespace tasks::test
