#include "platform/engine/Screen.h"

#include <algorithm>

#include "platform/engine/detail/EngineState.h"

namespace engine {

int Screen::width() {
    return detail::TheEngine().screenWidth;
}
int Screen::height() {
    return detail::TheEngine().screenHeight;
}
void Screen::SetResolution(int width, int height) {
    detail::TheEngine().screenWidth = std::max(0, width);
    detail::TheEngine().screenHeight = std::max(0, height);
}

}  // namespace engine
