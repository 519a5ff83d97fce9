/*
 * Keeps the keyboard and pointer state that a frame's code queries. The Feed calls check their
 * input and reach Feed, which applies an event at once inside a frame and queues it between
 * frames. BeginFrame, hooked into the Time stage, clears the last frame's edges and then applies
 * the queue. The queries read the same state through Key and Button, whose null answer counts as
 * false. The state has no lock: main-thread checks guard it, and a boot id ties it to one engine
 * boot.
 */
#include "platform/engine/Input.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/MainThread.h"

namespace engine {
namespace {

// The key array is indexed by key code. The highest code KnownKey accepts is RightAlt, 295, so it
// fits; a code of 512 or more would need a larger array.
constexpr int kKeySlots = 512;
constexpr int kButtons = 3;

// Before anything else of the time stage, so that the window's events polled later in it count for the
// frame.
constexpr int kClearOrder = std::numeric_limits<int>::min();

struct Flags {
    bool held = false;
    bool down = false;
    bool up = false;
};

enum class EventKind { KeyDown, KeyUp, Move, ButtonDown, ButtonUp, ReleaseAll };

// code holds a key code or a button number, depending on kind; position matters to Move alone.
struct Event {
    EventKind kind;
    int code = 0;
    glm::vec2 position{0.0f};
};

struct InputState {
    uint64_t bootId = 0;
    std::array<Flags, kKeySlots> keys{};
    std::array<Flags, kButtons> buttons{};
    glm::vec2 mouse{0.0f};
    // Fed between frames, applied as the next frame begins.
    std::vector<Event> pending;
};

InputState& RawState() {
    static InputState state;
    return state;
}

// The state of the running boot, begun empty when the boot changed.
InputState& State() {
    // A changed boot id replaces everything at once: held keys, edges, pointer and queued events.
    auto& s = RawState();
    if (s.bootId != Engine::BootId()) {
        s = InputState{};
        s.bootId = Engine::BootId();
    }
    return s;
}

// Follows the gaps of the enumeration: arrows are 256 to 259, function keys 270 to 281, modifiers
// 290 to 295, so 260 is refused. It keeps the array index in range, and a key added to the
// enumeration is ignored until it is added here.
bool KnownKey(int code) {
    const auto in = [code](KeyCode first, KeyCode last) {
        return code >= static_cast<int>(first) && code <= static_cast<int>(last);
    };
    return in(KeyCode::Backspace, KeyCode::Tab) || code == static_cast<int>(KeyCode::Return) ||
           code == static_cast<int>(KeyCode::Escape) || code == static_cast<int>(KeyCode::Space) ||
           in(KeyCode::Digit0, KeyCode::Digit9) || in(KeyCode::A, KeyCode::Z) ||
           in(KeyCode::UpArrow, KeyCode::LeftArrow) || in(KeyCode::F1, KeyCode::F12) ||
           in(KeyCode::LeftShift, KeyCode::RightAlt);
}

void Press(Flags& f) {
    // Without this, a key repeat in a later frame would raise down again for a key that was never
    // let go.
    if (f.held) return;
    f.held = true;
    f.down = true;
}

// Leaves down alone, so a press and a release applied in the same frame end with held false and
// both edges true.
void Release(Flags& f) {
    if (!f.held) return;
    f.held = false;
    f.up = true;
}

void Apply(InputState& s, const Event& e) {
    switch (e.kind) {
        case EventKind::KeyDown:
            Press(s.keys[static_cast<size_t>(e.code)]);
            break;
        case EventKind::KeyUp:
            Release(s.keys[static_cast<size_t>(e.code)]);
            break;
        case EventKind::ButtonDown:
            Press(s.buttons[static_cast<size_t>(e.code)]);
            break;
        case EventKind::ButtonUp:
            Release(s.buttons[static_cast<size_t>(e.code)]);
            break;
        case EventKind::Move:
            s.mouse = e.position;
            break;
        case EventKind::ReleaseAll:
            // Release skips what is not held, so up is raised only for keys and buttons that
            // really were down.
            for (auto& f : s.keys) Release(f);
            for (auto& f : s.buttons) Release(f);
            break;
    }
}

void BeginFrame() {
    if (!Engine::IsBooted()) return;
    auto& s = State();
    // The edges must go before the queue is applied; the other way round, presses fed between
    // frames would be wiped before any code saw them.
    for (auto& f : s.keys) f.down = f.up = false;
    for (auto& f : s.buttons) f.down = f.up = false;
    std::vector<Event> pending;
    pending.swap(s.pending);
    for (const Event& e : pending) Apply(s, e);
}

// The static's initialiser runs once per process. The callbacks stay registered across boots, so
// that one time is enough.
void EnsureHooked() {
    static const bool hooked = [] {
        FrameLoop::AddStageCallback(Stage::Time, kClearOrder, &BeginFrame);
        // Goes to RawState because State would compare and stamp a boot id while the engine shuts
        // down.
        FrameLoop::AddShutdownCallback([] { RawState() = InputState{}; });
        return true;
    }();
    (void)hooked;
}

void Feed(const Event& e) {
    LUNVAR_ASSERT_MAIN_THREAD("Input::Feed");
    if (!Engine::IsBooted()) return;
    // Hooking can wait for the first event, as there are no edges to clear before it. If that
    // comes in mid-frame, BeginFrame joins in from the next frame.
    EnsureHooked();
    auto& s = State();
    // Applied between frames, a press would lose its down edge to the clearing in BeginFrame;
    // queued, it is applied just after that.
    if (FrameLoop::CurrentStage()) {
        Apply(s, e);
    } else {
        s.pending.push_back(e);
    }
}

void FeedKey(EventKind kind, KeyCode key) {
    const int code = static_cast<int>(key);
    // Checked before the event is made, because Apply indexes the array without a test of its own.
    if (!KnownKey(code)) return;
    Feed(Event{kind, code, {}});
}

void FeedButton(EventKind kind, int button) {
    if (button < 0 || button >= kButtons) return;
    Feed(Event{kind, button, {}});
}

const Flags* Key(KeyCode key) {
    LUNVAR_ASSERT_MAIN_THREAD("Input::GetKey");
    const int code = static_cast<int>(key);
    if (!KnownKey(code) || !Engine::IsBooted()) return nullptr;
    return &State().keys[static_cast<size_t>(code)];
}

const Flags* Button(int button) {
    LUNVAR_ASSERT_MAIN_THREAD("Input::GetMouseButton");
    if (button < 0 || button >= kButtons || !Engine::IsBooted()) return nullptr;
    return &State().buttons[static_cast<size_t>(button)];
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    const Flags* f = Key(key);
    return f != nullptr && f->held;
}

bool Input::GetKeyDown(KeyCode key) {
    const Flags* f = Key(key);
    return f != nullptr && f->down;
}

bool Input::GetKeyUp(KeyCode key) {
    const Flags* f = Key(key);
    return f != nullptr && f->up;
}

bool Input::GetMouseButton(int button) {
    const Flags* f = Button(button);
    return f != nullptr && f->held;
}

bool Input::GetMouseButtonDown(int button) {
    const Flags* f = Button(button);
    return f != nullptr && f->down;
}

bool Input::GetMouseButtonUp(int button) {
    const Flags* f = Button(button);
    return f != nullptr && f->up;
}

// Answers the last applied move, so one fed between frames shows only once the next frame has
// begun.
glm::vec3 Input::mousePosition() {
    LUNVAR_ASSERT_MAIN_THREAD("Input::mousePosition");
    if (!Engine::IsBooted()) return glm::vec3(0.0f);
    return glm::vec3(State().mouse, 0.0f);
}

void Input::FeedKeyDown(KeyCode key) {
    FeedKey(EventKind::KeyDown, key);
}

void Input::FeedKeyUp(KeyCode key) {
    FeedKey(EventKind::KeyUp, key);
}

void Input::FeedMouseMove(glm::vec2 position) {
    // One bad coordinate drops the whole move, and the pointer stays where it was.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    Feed(Event{EventKind::Move, 0, position});
}

void Input::FeedMouseButtonDown(int button) {
    FeedButton(EventKind::ButtonDown, button);
}

void Input::FeedMouseButtonUp(int button) {
    FeedButton(EventKind::ButtonUp, button);
}

void Input::FeedReleaseAll() {
    Feed(Event{EventKind::ReleaseAll, 0, {}});
}

}  // namespace engine
