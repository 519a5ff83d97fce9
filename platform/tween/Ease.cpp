/*
 * Computes the easing curves from closed formulas. Evaluate settles both ends before the switch,
 * so the formulas only see t strictly between 0 and 1.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tween {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The overshoot of the Back curves (about 10 % past the end).
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float Cube(float x) {
    return x * x * x;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The exact ends matter to the Expo curves: at t = 0 the InExpo formula would give 2^-10,
    // about 0.001, instead of 0.
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // The second half mirrors the first: t = 0.25 gives 0.125 and t = 0.75 gives 1 - 0.5 *
            // 0.5 / 2 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t) / 2.0f;
        case Ease::InCubic:
            return Cube(t);
        case Ease::OutCubic:
            return 1.0f - Cube(1.0f - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * Cube(t) : 1.0f - Cube(2.0f - 2.0f * t) / 2.0f;
        case Ease::InExpo:
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::exp2(10.0f - 20.0f * t)) / 2.0f;
        case Ease::InBack:
            return (kBack + 1.0f) * Cube(t) - kBack * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0. At t = 0.5 the result is 1 - 0.338 + 0.425, about 1.09, already
            // past the end.
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * Cube(u) + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float u = 2.0f * t;
            // Dips below 0 in the first half and passes 1 in the second: about -0.1 at t = 0.25
            // and 1.1 at t = 0.75.
            if (t < 0.5f) return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
            const float v = u - 2.0f;
            return (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f) / 2.0f;
        }
    }
    return t;
}

}  // namespace tween
