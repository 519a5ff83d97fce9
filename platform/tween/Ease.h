#pragma once

namespace tween {

// The curve that maps a tween's share of elapsed time (0..1) to its share of the way (0 at the start,
// 1 at the end). "In" curves start slowly, "Out" curves end slowly, "InOut" do both; the Back curves
// overshoot (go below 0 or beyond 1) before settling.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
};

// Every tween starts with this curve: a quadratic ease-out, fast at first and slowing to a stop at the
// end value (Evaluate gives t * (2 - t)). Tween::SetEase chooses another per tween.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The share of the way at time share t. t is clamped to 0..1; every curve gives 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

}  // namespace tween
