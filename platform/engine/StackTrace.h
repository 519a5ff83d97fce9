#pragma once

#include <string>

namespace engine {

// The calling thread's stack as text, one frame per line, innermost first. skipFrames innermost frames
// are left out, counted from the caller of Capture (0 shows the caller's own frame first).
class StackTrace {
public:
    static std::string Capture(int skipFrames, bool withFileInfo);
};

}  // namespace engine
