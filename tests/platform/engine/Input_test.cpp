/*
 * Feeds key, button and mouse events by hand, runs frames and compares what Input answers while a
 * stage callback is running. Presses and releases show as one-frame down and up flags, and the
 * held state carries over between frames. The parameterised test sends one script to a key and a
 * button and expects equal answers. The remaining tests cover events fed during a frame,
 * out-of-range codes, releasing everything at once and the reset on reboot.
 */
#include "platform/engine/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "support/EngineFixture.h"

namespace {

using engine::Input;
using engine::KeyCode;

// What a behaviour's update sees of one key and one button.
struct Seen {
    // The three flags are independent: a press and release between two frames give down and up
    // without held.
    bool held = false;
    bool down = false;
    bool up = false;
    bool operator==(const Seen&) const = default;
};

// Lets GoogleTest print a readable triple when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{held " << s.held << ", down " << s.down << ", up " << s.up << "}";
}

// Records, in every frame's update stage, what the input answers; removed with the test.
class UpdateProbe {
public:
    explicit UpdateProbe(std::function<void()> probe)
        : _id(engine::FrameLoop::AddStageCallback(engine::Stage::Update, 0, std::move(probe))) {}
    ~UpdateProbe() { engine::FrameLoop::RemoveStageCallback(_id); }
    // A copy would hold the same id and remove the callback a second time, so copying is disabled.
    UpdateProbe(const UpdateProbe&) = delete;
    UpdateProbe& operator=(const UpdateProbe&) = delete;

private:
    int _id;
};

// One frame: what is fed before it ("d" press, "u" release), and what its update must see.
struct Step {
    std::string feed;
    Seen seen;
};

// The name becomes the suffix of the generated test name, so it has to be unique in the suite and
// made of letters, digits or underscores.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// Without this, GoogleTest would have no readable form for the parameter in its messages.
void PrintTo(const Sequence& s, std::ostream* os) {
    *os << s.name;
}

class InputTest : public lunvar::test::EngineTest {};

class InputSequence : public lunvar::test::EngineTest, public ::testing::WithParamInterface<Sequence> {};

// Keys and mouse buttons follow the same rules; every sequence runs on both.
TEST_P(InputSequence, KeysAndButtonsSeeChangesForOneFrame) {
    std::vector<Seen> keys;
    std::vector<Seen> buttons;
    // Declared after the two vectors, so it is destroyed first and its callback is gone before
    // they are.
    const UpdateProbe probe([&] {
        keys.push_back(
            {Input::GetKey(KeyCode::W), Input::GetKeyDown(KeyCode::W), Input::GetKeyUp(KeyCode::W)});
        buttons.push_back(
            {Input::GetMouseButton(1), Input::GetMouseButtonDown(1), Input::GetMouseButtonUp(1)});
    });
    for (const Step& step : GetParam().steps) {
        // The characters are fed in order with no frame between them, so "ud" and "du" are
        // different cases.
        for (const char c : step.feed) {
            if (c == 'd') {
                Input::FeedKeyDown(KeyCode::W);
                Input::FeedMouseButtonDown(1);
            } else {
                Input::FeedKeyUp(KeyCode::W);
                Input::FeedMouseButtonUp(1);
            }
        }
        RunFrames(1);
    }
    // Stops here on a mismatch, since the loop below uses the same index for all three lists.
    ASSERT_EQ(keys.size(), GetParam().steps.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i], GetParam().steps[i].seen) << "key, frame " << i + 1;
        EXPECT_EQ(buttons[i], GetParam().steps[i].seen) << "button, frame " << i + 1;
    }
}

// Field order is held, down, up.
constexpr Seen kNothing{false, false, false};
constexpr Seen kPressed{true, true, false};
constexpr Seen kHeld{true, false, false};
constexpr Seen kReleased{false, false, true};

// Flags collect everything since the last frame, while held keeps the final state. For "du" that
// leaves held false with down and up true. For "ud" on a held key all three are true. A press of
// something already held, or a release of something not held, sets no flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputSequence,
    ::testing::Values(
        Sequence{
            "PressHoldRelease",
            {{"", kNothing}, {"d", kPressed}, {"", kHeld}, {"", kHeld}, {"u", kReleased}, {"", kNothing}}},
        Sequence{"PressAndReleaseBetweenTwoFrames", {{"du", {false, true, true}}, {"", kNothing}}},
        Sequence{"ReleaseAndPressAgainBetweenTwoFrames",
                 {{"d", kPressed}, {"ud", {true, true, true}}, {"", kHeld}}},
        Sequence{"RepeatedPressIsNoNewPress", {{"d", kPressed}, {"d", kHeld}, {"dd", kHeld}}},
        Sequence{"ReleaseOfWhatIsNotHeldIsNothing", {{"u", kNothing}, {"uu", kNothing}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, InputFedDuringAFrameCountsForThatFrame) {
    std::vector<bool> down;
    int frame = 0;
    const UpdateProbe feed([&] {
        // The key goes down in the Update stage of frame 2. The LateUpdate callback of that same
        // frame must see it, and frame 3 must see held without down.
        if (++frame == 2) Input::FeedKeyDown(KeyCode::Space);
    });
    const engine::FrameLoop::Callback record = [&] { down.push_back(Input::GetKeyDown(KeyCode::Space)); };
    const int late = engine::FrameLoop::AddStageCallback(engine::Stage::LateUpdate, 0, record);
    RunFrames(3);
    engine::FrameLoop::RemoveStageCallback(late);
    EXPECT_EQ(down, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, MousePositionIsScreenPixelsFromTheBottomLeft) {
    EXPECT_EQ(Input::mousePosition(), glm::vec3(0.0f));
    Input::FeedMouseMove({12.0f, 700.0f});
    Input::FeedMouseMove({3.5f, 0.0f});
    // Fed between frames: the next frame sees the last position.
    EXPECT_EQ(Input::mousePosition(), glm::vec3(0.0f));
    RunFrames(1);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(3.5f, 0.0f, 0.0f));
    // A move with a NaN coordinate is dropped as a whole: the valid y of 4 is not taken over
    // either.
    Input::FeedMouseMove({NAN, 4.0f});
    RunFrames(1);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(3.5f, 0.0f, 0.0f));
}

TEST_F(InputTest, UnknownKeysAndButtonsAnswerFalse) {
    // One value below the valid range, the first above it and one far beyond.
    const std::vector<int> buttons = {-1, 3, 1000};
    for (const int b : buttons) {
        Input::FeedMouseButtonDown(b);
        RunFrames(1);
        EXPECT_FALSE(Input::GetMouseButton(b)) << b;
        EXPECT_FALSE(Input::GetMouseButtonDown(b)) << b;
    }
    // Codes that name no key, including negative and very large ones, must be ignored without
    // touching other state.
    for (const int code : {0, 1, 96, 255, 511, 512, -5, 100000}) {
        Input::FeedKeyDown(static_cast<KeyCode>(code));
        RunFrames(1);
        EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(code))) << code;
    }
    // Every named key is its own.
    for (const KeyCode key :
         {KeyCode::A, KeyCode::Z, KeyCode::Digit0, KeyCode::Digit9, KeyCode::UpArrow, KeyCode::LeftArrow,
          KeyCode::F1, KeyCode::F12, KeyCode::LeftShift, KeyCode::RightAlt, KeyCode::Return, KeyCode::Escape,
          KeyCode::Tab, KeyCode::Backspace}) {
        Input::FeedKeyDown(key);
        RunFrames(1);
        EXPECT_TRUE(Input::GetKeyDown(key)) << static_cast<int>(key);
        // Space is never pressed here, so it would read true if another key shared its state.
        EXPECT_FALSE(Input::GetKey(KeyCode::Space));
        // Fed after this key's checks, so the release is seen in the next key's frame.
        Input::FeedKeyUp(key);
    }
}

TEST_F(InputTest, ReleaseAllLetsGoOfWhatIsHeld) {
    Input::FeedKeyDown(KeyCode::LeftShift);
    Input::FeedKeyDown(KeyCode::A);
    Input::FeedMouseButtonDown(2);
    RunFrames(1);
    // A is released just before the release of everything, and must still report an up in the next
    // frame, like the keys still held.
    Input::FeedKeyUp(KeyCode::A);
    Input::FeedReleaseAll();
    RunFrames(1);
    for (const KeyCode key : {KeyCode::LeftShift, KeyCode::A}) {
        EXPECT_FALSE(Input::GetKey(key)) << static_cast<int>(key);
        EXPECT_TRUE(Input::GetKeyUp(key)) << static_cast<int>(key);
    }
    EXPECT_FALSE(Input::GetMouseButton(2));
    EXPECT_TRUE(Input::GetMouseButtonUp(2));
    // B was never held, so releasing everything gives it no up flag.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::B));
}

TEST_F(InputTest, InputStateBelongsToOneBoot) {
    Input::FeedKeyDown(KeyCode::F4);
    Input::FeedMouseButtonDown(0);
    Input::FeedMouseMove({40.0f, 50.0f});
    RunFrames(1);
    ASSERT_TRUE(Input::GetKey(KeyCode::F4));
    Input::FeedKeyUp(KeyCode::F4);  // pending when the engine shuts down
    Reboot();
    // Held state and mouse position are reset by the reboot itself, before a frame runs.
    EXPECT_FALSE(Input::GetKey(KeyCode::F4));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(0.0f));
    RunFrames(1);
    // The release queued before the reboot must not surface in the first frame of the new boot.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::F4));
}

}  // namespace
