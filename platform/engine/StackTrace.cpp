#include "platform/engine/StackTrace.h"

namespace engine {
// Placeholder until stack capture lands.
std::string StackTrace::Capture(int, bool) { return {}; }
}  // namespace engine
