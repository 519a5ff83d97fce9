#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class RuntimePlatform {
    LinuxPlayer,
    WindowsPlayer,
    OSXPlayer,
    Android,
    IPhonePlayer,
    LinuxEditor,
    WindowsEditor
};

// What the engine is booted with. Empty folders are filled in by Boot: the persistent-data folder
// defaults to the data folder joined with "persistent", the built-in resources folder to the data
// folder joined with "BuiltinResources".
struct BootOptions {
    std::filesystem::path dataPath;
    std::filesystem::path persistentDataFolder;
    std::filesystem::path builtinResourcesPath;
    bool isEditor = false;
    bool isPlaying = true;
    bool isDevelopmentBuild = false;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string productName = "Lunvar";
    std::string version = "0.1.0";
    std::string companyName = "Lunvar";
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    double timeScale = 1.0;
    int screenWidth = 1280;
    int screenHeight = 720;
};

// The seven stages of one frame, in order.
enum class Stage { Time, OnPhysicsStep, Update, LateUpdate, Render, Gui, EndOfFrame };

// One process-global engine. Boot, run frames, shut down; booting again after a shutdown starts afresh
// (player preferences are read again from disk).
class Engine {
public:
    static void Boot(BootOptions options);
    // Destroys every object (also those kept across scene loads), runs the shutdown callbacks and saves
    // the player preferences. Does nothing when not booted.
    static void Shutdown();
    static bool IsBooted();
    // Numbers the boots of this process (1 for the first, 0 before any); it stays the same while that
    // boot shuts down, so a facility closed by a shutdown callback can tell when to open again.
    static uint64_t BootId();
    static const BootOptions& Options();

    // Runs one frame that advances real time by dt seconds.
    static void Frame(double dt);
    // Runs frames paced to the target frame rate until the application quits, maxFrames frames have
    // run, or stop becomes true. fixedDt > 0 advances every frame by fixedDt instead of real time.
    // Returns the number of frames run.
    static int64_t Run(std::optional<int64_t> maxFrames, const std::atomic<bool>* stop, double fixedDt = 0);
};

// Callbacks that the platform's other facilities (tasks, tweens, ...) hang on the frame loop. They stay
// registered across engine boots. Within a stage, callbacks run after the objects' own work, in the order
// of `order`, then of registration.
class FrameLoop {
public:
    using Callback = std::function<void()>;
    static int AddStageCallback(Stage stage, int order, Callback callback);
    static void RemoveStageCallback(int id);
    // Run by Engine::Shutdown after every object is destroyed, in registration order.
    static int AddShutdownCallback(Callback callback);
    // The stage the loop is running, when inside a frame.
    static std::optional<Stage> CurrentStage();
};

class Application {
public:
    static bool isPlaying();
    static bool isEditor();
    static bool isDevelopmentBuild();
    static RuntimePlatform platform();
    static std::string dataPath();
    static std::string persistentDataFolder();
    static std::string builtinResourcesPath();
    static std::string productName();
    static std::string version();
    static std::string companyName();

    // Asks the loop to stop at the end of the current frame; then the app shuts the engine down.
    static void Quit();
    static bool quitRequested();

    static bool runInBackground();
    static void runInBackground(bool value);
    // -1: no pacing; otherwise frames per second for the real-time loop.
    static int targetFrameRate();
    static void targetFrameRate(int value);
};

class Time {
public:
    static double deltaTime();  // scaled; inside the physics step: fixedDeltaTime
    static double unscaledDeltaTime();
    static double fixedDeltaTime();
    static void fixedDeltaTime(double value);
    static double timeScale();
    static void timeScale(double value);  // negative values are refused (set to 0)
    static int64_t frameCount();          // frames begun since boot; 1 during the first frame
    static double time();                 // scaled game time since boot
    static double unscaledTime();
    static double fixedTime();
    static double realTimeSinceStart();  // wall-clock seconds since boot
    static bool inFixedTimeStep();
};

class Screen {
public:
    static int width();
    static int height();
    static void SetResolution(int width, int height);
};

// The engine's main-thread synchronization context: any thread posts, the update stage runs the work.
class MainThread {
public:
    static void Post(std::function<void()> work);
    static bool IsMainThread();
    // Runs what has been posted so far; called by the frame loop in the update stage.
    static void Pump();
};

}  // namespace engine
