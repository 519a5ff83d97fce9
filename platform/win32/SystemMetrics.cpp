/*
 * Maps desktop metric queries onto the engine's screen, reading its size on each call and caching
 * nothing.
 */
#include "platform/win32/SystemMetrics.h"

#include "platform/engine/Engine.h"

namespace win32 {

int32_t GetSystemMetrics(int32_t nIndex) {
    switch (nIndex) {
        case SM_CXSCREEN:
            return engine::Screen::width();
        case SM_CYSCREEN:
            return engine::Screen::height();
        default:
            return 0;
    }
}

}  // namespace win32
