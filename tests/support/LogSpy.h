#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineLog.h"

namespace lunvar::test {

// Collects the engine log's messages while it lives (from every thread).
class LogSpy {
public:
    LogSpy()
        : _subscription(engine::EngineLog::SubscribeThreaded(
              [this](const std::string& message, const std::string&, engine::LogKind type) {
                  const std::lock_guard lock(_mutex);
                  _entries.emplace_back(type, message);
              })) {}

    // The messages of that kind, in the order they were logged.
    std::vector<std::string> Messages(engine::LogKind type) const {
        const std::lock_guard lock(_mutex);
        std::vector<std::string> result;
        for (const auto& [t, message] : _entries) {
            if (t == type) result.push_back(message);
        }
        return result;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<engine::LogKind, std::string>> _entries;
    engine::LogSubscription _subscription;
};

}  // namespace lunvar::test
