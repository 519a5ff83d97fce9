#pragma once

#include <optional>
#include <string>
#include <vector>

namespace viewer_test {

struct ViewerRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built viewer with the arguments, with LUNVAR_REMOTE_KEY set to key (absent when there is
// none), and runs frames while it works so that a listener of this process answers it. A viewer still
// running after 30 s is killed (exit code -1).
ViewerRun RunViewer(const std::vector<std::string>& args, std::optional<std::string> key = std::nullopt);

}  // namespace viewer_test
