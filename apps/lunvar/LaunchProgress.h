#pragma once

#include <memory>

#include "Lib/Launch/LaunchLoadView.h"
#include "apps/lunvar/ProgressLine.h"
#include "platform/engine/Handle.h"

namespace engine {
class Scene;
}

namespace lunvar {

// Shows the launch scene's loading view on the client's output as a progress line, from the view's own
// fields, at the end of every frame while the view's object is active. Main thread only; hooked on the
// frame loop while it lives.
class LaunchProgress {
public:
    explicit LaunchProgress(std::unique_ptr<ProgressLine> line);
    ~LaunchProgress();
    LaunchProgress(const LaunchProgress&) = delete;
    LaunchProgress& operator=(const LaunchProgress&) = delete;

    // Follows the scene's first loading view (inactive ones included); none: nothing is shown.
    void Follow(const engine::Scene& scene);
    // Shows the view's state now (the frame loop calls it at the end of every frame).
    void Refresh();
    ProgressLine& line() { return *_line; }
    // Ends the line; nothing more is shown.
    void Finish();

private:
    std::unique_ptr<ProgressLine> _line;
    engine::Handle<LaunchLoadView> _view;
    int _callback = 0;
};

}  // namespace lunvar
