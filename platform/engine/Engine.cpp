#include "platform/engine/Engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/PlayerPreferences.h"
#include "platform/engine/detail/WorldHooks.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

struct TimeState {
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    double timeScale = 1;
    int64_t frameCount = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double accumulator = 0;
    bool inFixedTimeStep = false;
    Clock::time_point bootedAt = Clock::now();
};

struct EngineState {
    bool booted = false;
    BootOptions options;
    TimeState time;
    std::atomic<bool> quitRequested = false;
    bool runInBackground = false;
    int targetFrameRate = -1;
    int screenWidth = 1280;
    int screenHeight = 720;
    std::thread::id mainThread = std::this_thread::get_id();
    std::optional<Stage> stage;
};

EngineState& State() {
    static EngineState state;
    return state;
}

struct StageCallback {
    StageCallback(int id, int order, FrameLoop::Callback callback)
        : id(id), order(order), callback(std::move(callback)) {}
    const int id;
    const int order;
    const FrameLoop::Callback callback;
    // Cleared on removal so that a stage already running its list skips it.
    std::atomic<bool> active = true;
};

using StageCallbackList = std::vector<std::shared_ptr<StageCallback>>;
constexpr std::size_t kStageCount = static_cast<std::size_t>(Stage::EndOfFrame) + 1;

struct CallbackRegistry {
    std::mutex mutex;
    int nextId = 1;
    // Per stage, sorted by order, then id. A list is replaced on add and remove, never changed, so that a
    // running stage iterates the list it started with and a frame copies nothing.
    std::array<std::shared_ptr<const StageCallbackList>, kStageCount> stages;
    std::vector<FrameLoop::Callback> shutdownCallbacks;
};

CallbackRegistry& Callbacks() {
    static CallbackRegistry registry;
    return registry;
}

struct PostQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};

PostQueue& Posted() {
    static PostQueue queue;
    return queue;
}

void RunStageCallbacks(Stage stage) {
    std::shared_ptr<const StageCallbackList> list;
    {
        auto& registry = Callbacks();
        std::lock_guard lock(registry.mutex);
        list = registry.stages[static_cast<std::size_t>(stage)];
    }
    if (list == nullptr) return;
    for (const auto& c : *list) {
        if (c->active.load()) EngineLog::Guard(c->callback);
    }
}

void RunStage(Stage stage, void (*world)()) {
    State().stage = stage;
    if (world != nullptr) EngineLog::Guard(world);
    RunStageCallbacks(stage);
}

void ResetState(const BootOptions& options) {
    auto& s = State();
    s.options = options;
    s.time = TimeState{};
    s.time.fixedDeltaTime = options.fixedDeltaTime > 0 ? options.fixedDeltaTime : 0.02;
    s.time.maximumDeltaTime = std::max(options.maximumDeltaTime, s.time.fixedDeltaTime);
    s.time.timeScale = std::max(0.0, options.timeScale);
    s.quitRequested = false;
    s.runInBackground = false;
    s.targetFrameRate = -1;
    s.screenWidth = options.screenWidth;
    s.screenHeight = options.screenHeight;
    s.mainThread = std::this_thread::get_id();
    s.stage.reset();
}

}  // namespace

void Engine::Boot(BootOptions options) {
    auto& s = State();
    if (s.booted) throw InvalidOperationException("[Engine] already booted");
    if (options.dataPath.empty()) options.dataPath = std::filesystem::current_path();
    options.dataPath = std::filesystem::absolute(options.dataPath);
    if (options.persistentDataFolder.empty()) options.persistentDataFolder = options.dataPath / "persistent";
    if (options.builtinResourcesPath.empty())
        options.builtinResourcesPath = options.dataPath / "BuiltinResources";
    options.persistentDataFolder = std::filesystem::absolute(options.persistentDataFolder);
    options.builtinResourcesPath = std::filesystem::absolute(options.builtinResourcesPath);
    std::filesystem::create_directories(options.persistentDataFolder);
    ResetState(options);
    {
        auto& queue = Posted();
        std::lock_guard lock(queue.mutex);
        queue.items.clear();
    }
    s.booted = true;
    PlayerPreferences::Load();
    detail::WorldBoot();
}

void Engine::Shutdown() {
    auto& s = State();
    if (!s.booted) return;
    detail::WorldShutdown();
    std::vector<FrameLoop::Callback> callbacks;
    {
        auto& registry = Callbacks();
        std::lock_guard lock(registry.mutex);
        callbacks = registry.shutdownCallbacks;
    }
    for (const auto& c : callbacks) EngineLog::Guard(c);
    {
        auto& queue = Posted();
        std::lock_guard lock(queue.mutex);
        queue.items.clear();
    }
    EngineLog::DeliverPending();
    PlayerPreferences::Unload();
    s.booted = false;
    s.stage.reset();
}

bool Engine::IsBooted() {
    return State().booted;
}

const BootOptions& Engine::Options() {
    return State().options;
}

void Engine::Frame(double dt) {
    auto& s = State();
    if (!s.booted) throw InvalidOperationException("[Engine] not booted");
    auto& t = s.time;
    dt = std::isfinite(dt) ? std::max(0.0, dt) : 0.0;

    t.frameCount += 1;
    t.unscaledDeltaTime = dt;
    t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.unscaledTime += dt;
    t.time += t.deltaTime;
    RunStage(Stage::Time, nullptr);

    // Physics steps catch up with game time, at most maximumDeltaTime per frame.
    t.accumulator += t.deltaTime;
    const double epsilon = 1e-9;
    while (t.accumulator + epsilon >= t.fixedDeltaTime) {
        t.accumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedTimeStep = true;
        RunStage(Stage::OnPhysicsStep, &detail::WorldOnPhysicsStep);
        t.inFixedTimeStep = false;
    }
    if (t.accumulator < 0) t.accumulator = 0;

    RunStage(Stage::Update, &detail::WorldUpdate);
    MainThread::Pump();
    EngineLog::DeliverPending();
    RunStage(Stage::LateUpdate, &detail::WorldLateUpdate);
    RunStage(Stage::Render, &detail::WorldRender);
    RunStage(Stage::Gui, &detail::WorldGui);
    RunStage(Stage::EndOfFrame, nullptr);
    s.stage = Stage::EndOfFrame;
    EngineLog::Guard(&detail::WorldEndOfFrame);
    s.stage.reset();
}

int64_t Engine::Run(std::optional<int64_t> maxFrames, const std::atomic<bool>* stop, double fixedDt) {
    auto& s = State();
    int64_t frames = 0;
    auto last = Clock::now();
    auto next = last;
    while (s.booted && !s.quitRequested) {
        if (maxFrames && frames >= *maxFrames) break;
        if (stop != nullptr && stop->load()) break;
        double dt = fixedDt;
        const auto now = Clock::now();
        if (fixedDt <= 0) dt = frames == 0 ? 0.0 : std::chrono::duration<double>(now - last).count();
        last = now;
        Frame(dt);
        ++frames;
        if (fixedDt > 0) continue;
        // Real time: pace to the target frame rate (60 when the application leaves it to the platform).
        const int rate = s.targetFrameRate > 0 ? s.targetFrameRate : 60;
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        const auto after = Clock::now();
        if (next > after) {
            std::this_thread::sleep_until(next);
        } else {
            next = after;
        }
    }
    return frames;
}

int FrameLoop::AddStageCallback(Stage stage, int order, Callback callback) {
    auto& registry = Callbacks();
    std::lock_guard lock(registry.mutex);
    auto entry = std::make_shared<StageCallback>(registry.nextId++, order, std::move(callback));
    auto& current = registry.stages[static_cast<std::size_t>(stage)];
    auto list = current != nullptr ? std::make_shared<StageCallbackList>(*current)
                                   : std::make_shared<StageCallbackList>();
    const auto pos = std::upper_bound(list->begin(), list->end(), entry, [](const auto& a, const auto& b) {
        if (a->order != b->order) return a->order < b->order;
        return a->id < b->id;
    });
    list->insert(pos, entry);
    current = std::move(list);
    return entry->id;
}

void FrameLoop::RemoveStageCallback(int id) {
    auto& registry = Callbacks();
    std::lock_guard lock(registry.mutex);
    for (auto& current : registry.stages) {
        if (current == nullptr) continue;
        const auto it =
            std::find_if(current->begin(), current->end(), [id](const auto& c) { return c->id == id; });
        if (it == current->end()) continue;
        (*it)->active = false;
        auto list = std::make_shared<StageCallbackList>(*current);
        list->erase(list->begin() + (it - current->begin()));
        current = std::move(list);
        return;
    }
}

int FrameLoop::AddShutdownCallback(Callback callback) {
    auto& registry = Callbacks();
    std::lock_guard lock(registry.mutex);
    registry.shutdownCallbacks.push_back(std::move(callback));
    return registry.nextId++;
}

std::optional<Stage> FrameLoop::CurrentStage() {
    return State().stage;
}

// Application

bool Application::isPlaying() {
    return State().booted && State().options.isPlaying;
}
bool Application::isEditor() {
    return State().options.isEditor;
}
bool Application::isDevelopmentBuild() {
    return State().options.isDevelopmentBuild;
}
RuntimePlatform Application::platform() {
    return State().options.platform;
}
std::string Application::dataPath() {
    return State().options.dataPath.string();
}
std::string Application::persistentDataFolder() {
    return State().options.persistentDataFolder.string();
}
std::string Application::builtinResourcesPath() {
    return State().options.builtinResourcesPath.string();
}
std::string Application::productName() {
    return State().options.productName;
}
std::string Application::version() {
    return State().options.version;
}
std::string Application::companyName() {
    return State().options.companyName;
}
void Application::Quit() {
    State().quitRequested = true;
}
bool Application::quitRequested() {
    return State().quitRequested;
}
bool Application::runInBackground() {
    return State().runInBackground;
}
void Application::runInBackground(bool value) {
    State().runInBackground = value;
}
int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::targetFrameRate(int value) {
    State().targetFrameRate = value <= 0 ? -1 : value;
}

// Time

double Time::deltaTime() {
    const auto& t = State().time;
    return t.inFixedTimeStep ? t.fixedDeltaTime : t.deltaTime;
}
double Time::unscaledDeltaTime() {
    return State().time.unscaledDeltaTime;
}
double Time::fixedDeltaTime() {
    return State().time.fixedDeltaTime;
}
void Time::fixedDeltaTime(double value) {
    if (value > 0 && std::isfinite(value)) State().time.fixedDeltaTime = value;
}
double Time::timeScale() {
    return State().time.timeScale;
}
void Time::timeScale(double value) {
    State().time.timeScale = std::isfinite(value) ? std::max(0.0, value) : 0.0;
}
int64_t Time::frameCount() {
    return State().time.frameCount;
}
double Time::time() {
    const auto& t = State().time;
    return t.inFixedTimeStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() {
    return State().time.unscaledTime;
}
double Time::fixedTime() {
    return State().time.fixedTime;
}
double Time::realTimeSinceStart() {
    return std::chrono::duration<double>(Clock::now() - State().time.bootedAt).count();
}
bool Time::inFixedTimeStep() {
    return State().time.inFixedTimeStep;
}

// Screen

int Screen::width() {
    return State().screenWidth;
}
int Screen::height() {
    return State().screenHeight;
}
void Screen::SetResolution(int width, int height) {
    State().screenWidth = std::max(0, width);
    State().screenHeight = std::max(0, height);
}

// Main thread

void MainThread::Post(std::function<void()> work) {
    if (!work) return;
    auto& queue = Posted();
    std::lock_guard lock(queue.mutex);
    queue.items.push_back(std::move(work));
}

bool MainThread::IsMainThread() {
    return std::this_thread::get_id() == State().mainThread;
}

void MainThread::Pump() {
    // Work posted while pumping waits for the next frame, so a job that re-posts itself cannot stall the
    // loop.
    std::vector<std::function<void()>> items;
    {
        auto& queue = Posted();
        std::lock_guard lock(queue.mutex);
        items.swap(queue.items);
    }
    for (const auto& work : items) EngineLog::Guard(work);
}

}  // namespace engine
