#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/SceneObject.h"
#include "support/EngineFixture.h"

namespace lunvar::test {

// Every lifecycle call of every Recorder, as "<object name>:<method>".
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Runs on every recorded call, after it is noted: lets a test act from inside a lifecycle method.
inline std::function<void(class Recorder&, std::string_view)>& OnCall() {
    static std::function<void(Recorder&, std::string_view)> hook;
    return hook;
}

class Recorder : public engine::Behaviour {
protected:
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }
    void OnGuiEvent() override { Note("OnGuiEvent"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(std::string_view what) {
        Calls().push_back(sceneObject().name() + ":" + std::string(what));
        if (OnCall()) OnCall()(*this, what);
    }
};

class EditModeRecorder : public Recorder {
public:
    bool RunsInEditMode() const override { return true; }
};

// The calls noted for one object, without its name prefix.
inline std::vector<std::string> CallsOf(const std::string& name) {
    std::vector<std::string> result;
    const std::string prefix = name + ":";
    for (const auto& c : Calls()) {
        if (c.starts_with(prefix)) result.push_back(c.substr(prefix.size()));
    }
    return result;
}

// A booted engine whose recorded calls start empty: the record and the hook belong to the test, and the
// hook is dropped before the engine shuts down (its captures may be the test's locals).
class WorldTest : public EngineTest {
protected:
    void SetUp() override {
        Calls().clear();
        OnCall() = nullptr;
        EngineTest::SetUp();
    }
    void TearDown() override {
        OnCall() = nullptr;
        EngineTest::TearDown();
    }
};

// Collects engine log entries while alive.
class LogCapture {
public:
    LogCapture()
        : _subscription(engine::EngineLog::SubscribeMainThread(
              [this](const std::string& message, const std::string&, engine::LogKind type) {
                  entries.emplace_back(type, message);
              })) {}

    int Count(engine::LogKind type) const {
        int n = 0;
        for (const auto& e : entries) n += e.first == type ? 1 : 0;
        return n;
    }

    std::vector<std::pair<engine::LogKind, std::string>> entries;

private:
    engine::LogSubscription _subscription;
};

}  // namespace lunvar::test
