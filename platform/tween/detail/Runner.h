#pragma once

#include <memory>
#include <vector>

#include "platform/tween/detail/TweenCore.h"

namespace tween::detail {

// Runs every active tween in the frame loop's update stage and drops them all at engine shutdown.
// Main thread only.
class Runner {
public:
    // Queues a new tween for its first update. Outside a booted engine it is killed at once.
    static void Add(std::shared_ptr<TweenCore> tween);
    // Ends a tween: with complete, as if its time had run out (end value, then completion); otherwise
    // where it stands. Does nothing for a tween that has ended.
    static void End(const std::shared_ptr<TweenCore>& tween, bool complete);
    // The active tweens whose target is the object of control, in creation order.
    static std::vector<std::shared_ptr<TweenCore>> Find(const engine::detail::ObjectControl* control);
    static int ActiveCount();
    // Drops every tween without running any of its callbacks; run by the engine's shutdown.
    static void DropAll();
};

}  // namespace tween::detail
