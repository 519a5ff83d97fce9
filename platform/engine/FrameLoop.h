#pragma once

#include <functional>
#include <optional>

namespace engine {

// The seven stages of one frame, in order. Each runs the scene objects' own work first, then the stage
// callbacks of FrameLoop:
//   Time           time advances (Time::deltaTime, frameCount); no object work.
//   OnPhysicsStep  once per fixed step the frame's time covers (zero or more times per frame).
//   Update         pending Start calls, then Update; then the main-thread posts and the engine log's
//                  messages from other threads are delivered (after the stage callbacks).
//   LateUpdate     LateUpdate.
//   Render         no object work: the render pipeline hangs its camera rendering here, as a stage
//                  callback from its own folder.
//   Gui            OnGuiEvent.
//   EndOfFrame     the stage callbacks, then deferred destructions.
enum class Stage { Time, OnPhysicsStep, Update, LateUpdate, Render, Gui, EndOfFrame };

// Callbacks that the platform's other facilities (tasks, tweens, rendering, ...) hang on the frame loop
// from their own folders, once per process (see tasks::detail::Scheduler::EnsureHooked). They stay
// registered across engine boots; per-boot state is dropped in a shutdown callback. Within a stage,
// callbacks run after the objects' own work, in the order of `order`, then of registration. What a
// callback throws is written to the engine log. Registration is safe from any thread; a callback added
// or removed while its stage runs takes effect at the stage's next run.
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

}  // namespace engine
