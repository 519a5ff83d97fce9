#pragma once

namespace tween {

// How a rotation tween turns a transform (its world rotation). The numbers are stored in scenes; any
// other number turns as Shortest.
enum class RotateMode {
    // Toward the rotation the end angles describe, the short way round (never more than 180 degrees);
    // the angles only name an orientation, so (0, 370, 0) ends where (0, 10, 0) does.
    Shortest = 0,
    // Each Euler angle runs from the transform's current one (read in 0..360) to the given number, so
    // from 0 to 370 turns once and 10 degrees more, and from 350 to 10 turns back 340 degrees.
    EulerNumbers = 1,
    // The angles are an amount to turn by about the object's own axes, added to its rotation at the
    // start: the rotation at share s of the way is start * Euler(s * angles). 720 turns twice.
    AddLocal = 2,
    // The same about the world's axes: Euler(s * angles) * start.
    AddWorld = 3,
};

}  // namespace tween
