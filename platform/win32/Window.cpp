#include "platform/win32/Window.h"

#include <mutex>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Utf.h"

namespace win32 {
namespace {

// Locked because a real window's output may read the caption from its own thread.
struct CaptionState {
    std::mutex mutex;
    uint64_t bootId = 0;
    std::u16string caption;
};

CaptionState& State() {
    static CaptionState state;
    return state;
}

std::optional<uint64_t> LiveBoot(HWND hwnd) {
    if (!engine::Engine::IsBooted() || hwnd == HWND::Null) return std::nullopt;
    const uint64_t boot = engine::Engine::BootId();
    if (static_cast<uint64_t>(hwnd) != boot) return std::nullopt;
    return boot;
}

// The caption of this boot's window, begun as the product name (lock held).
std::u16string& CaptionOf(CaptionState& s, uint64_t boot) {
    if (s.bootId != boot) {
        s.bootId = boot;
        s.caption = engine::utf::ToUtf16(engine::Application::productName());
    }
    return s.caption;
}

}  // namespace

HWND GetActiveWindow() {
    if (!engine::Engine::IsBooted()) return HWND::Null;
    return static_cast<HWND>(engine::Engine::BootId());
}

bool SetWindowText(HWND hwnd, std::u16string_view lpString) {
    const auto boot = LiveBoot(hwnd);
    if (!boot) return false;
    auto& s = State();
    const std::lock_guard lock(s.mutex);
    CaptionOf(s, *boot) = std::u16string(lpString);
    return true;
}

std::u16string GetWindowText(HWND hwnd) {
    const auto boot = LiveBoot(hwnd);
    if (!boot) return {};
    auto& s = State();
    const std::lock_guard lock(s.mutex);
    return CaptionOf(s, *boot);
}

}  // namespace win32
