/*
 * Opens a desktop window through SDL, turns its events into engine input and draws each frame's
 * image in it. Open picks a video driver from the environment, builds the window and renderer,
 * then hangs two callbacks on the frame loop: PollEvents at the time stage and Present at the
 * render stage. Present brings size and caption up to date, asks the source for an image and has
 * Upload copy it into a streaming texture. Both work on the same Impl, whose stored window height
 * also serves to flip pointer positions.
 */
#include "platform/display/ScreenWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/detail/SdlEvents.h"
#include "platform/display/detail/X11Caption.h"
#include "platform/engine/Application.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Utf.h"
#include "platform/win32/Window.h"

namespace display {

struct ScreenWindow::Impl {
    ScreenSource source;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    std::string caption;
    std::vector<unsigned char> rows;  // reused upload buffer for non-8-bit images
    int timeCallback = 0;
    int renderCallback = 0;

    // The callbacks go first, as they reach into this object; then the texture, its renderer and
    // the window, each before the thing it was made from. An Open that fails halfway also ends
    // here, with some handles still null.
    ~Impl() {
        engine::FrameLoop::RemoveStageCallback(timeCallback);
        engine::FrameLoop::RemoveStageCallback(renderCallback);
        if (texture != nullptr) SDL_DestroyTexture(texture);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        // SDL's video stays up for the rest of the process, on the display it opened: stopping it unloads
        // the display libraries it opened, and what their globals held would be lost (leaked).
    }

    void FollowScreenSize() {
        const int w = std::max(1, engine::Screen::width());
        const int h = std::max(1, engine::Screen::height());
        if (w == windowWidth && h == windowHeight) return;
        SDL_SetWindowSize(window, w, h);
        // With a logical size SDL scales the drawing to the real window and reports mouse
        // positions in the same units, so they stay in screen pixels even if the window gets
        // another size than asked.
        SDL_RenderSetLogicalSize(renderer, w, h);
        windowWidth = w;
        windowHeight = h;
    }

    void FollowCaption() {
        const std::string text = engine::utf::ToUtf8(win32::GetWindowText(win32::GetActiveWindow()));
        if (text == caption) return;
        caption = text;
        // SDL's own title call is the fallback for when SetX11Caption returns false.
        if (!detail::SetX11Caption(window, caption)) SDL_SetWindowTitle(window, caption.c_str());
    }

    // Copies the image into the texture, remaking the texture when the image size changes. After
    // false the texture must not be drawn: it is missing or did not receive this frame.
    bool Upload(const render::PixelBuffer& image) {
        if (texture == nullptr || textureWidth != image.width() || textureHeight != image.height()) {
            if (texture != nullptr) SDL_DestroyTexture(texture);
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                        image.width(), image.height());
            // A failed creation leaves no size behind, and the null texture makes the next frame
            // try again.
            textureWidth = texture != nullptr ? image.width() : 0;
            textureHeight = texture != nullptr ? image.height() : 0;
            if (texture == nullptr) return false;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
        // SDL chooses the pitch, which may be more than width × 4, so output rows step by pitch
        // and source rows by stride.
        const size_t stride = static_cast<size_t>(image.width()) * 4;
        const bool bytes = image.format() == render::TextureFormat::RGBA32;
        if (!bytes) rows.resize(stride);
        // The image's rows run bottom-up, the window's top-down.
        for (int y = 0; y < image.height(); ++y) {
            auto* out =
                static_cast<unsigned char*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch);
            // In an image 720 rows high, window row 0 takes image row 719 and window row 719 takes
            // image row 0.
            const int from = image.height() - 1 - y;
            if (bytes) {
                std::memcpy(out, image.bytes().data() + static_cast<size_t>(from) * stride, stride);
                continue;
            }
            for (int x = 0; x < image.width(); ++x) {
                // Clamped first, since converting a float beyond the byte's range is undefined.
                // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
                const glm::vec4 c = glm::clamp(image.GetPixel(x, from), 0.0f, 1.0f);
                for (int i = 0; i < 4; ++i)
                    out[static_cast<size_t>(x) * 4 + static_cast<size_t>(i)] =
                        static_cast<unsigned char>(c[i] * 255.0f + 0.5f);
            }
        }
        SDL_UnlockTexture(texture);
        return true;
    }
};

namespace {

// An environment value for a one-line message; its control characters shown as "?".
std::string Quoted(const char* value) {
    // No quotes here, so an unset variable reads differently from one that is set but empty.
    if (value == nullptr) return "unset";
    std::string text = "'";
    // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
    // count as control characters.
    for (const char* c = value; *c != '\0'; ++c)
        text += static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F ? '?' : *c;
    return text + "'";
}

std::string Displays() {
    return "DISPLAY " + Quoted(std::getenv("DISPLAY")) + ", WAYLAND_DISPLAY " +
           Quoted(std::getenv("WAYLAND_DISPLAY"));
}

}  // namespace

std::unique_ptr<ScreenWindow> ScreenWindow::Open(std::string* error, ScreenSource source) {
    LUNVAR_ASSERT_MAIN_THREAD("ScreenWindow::Open");
    // Builds the text before the caller's return destroys impl, whose SDL calls could replace the
    // error.
    const auto fail = [error](const char* step) -> std::unique_ptr<ScreenWindow> {
        if (error != nullptr) *error = std::string(step) + ": " + SDL_GetError() + " (" + Displays() + ")";
        return nullptr;
    };
    // A variable set to nothing counts as not set.
    const auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0';
    };
    // SDL falls back to drivers that show nothing (offscreen, dummy) when no display answers; those only
    // count when asked for by name.
    const bool driverAsked = named("SDL_VIDEODRIVER");
    if (!driverAsked && !named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
        if (error != nullptr) *error = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
        return nullptr;
    }
    // Only the display server the environment names, so that one that does not answer is one clear error.
    if (!driverAsked && named("DISPLAY") != named("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, named("DISPLAY") ? "x11" : "wayland");
    } else {
        // Reached when a driver is asked for by name or both displays are named: a choice left by
        // an earlier Open is dropped.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // The client keeps its own SIGINT and SIGTERM handling.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
    // The name can be null, and a std::string must not be built from null.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (!driverAsked && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);  // so that a later try chooses again
        if (error != nullptr) *error = "no display server answered (" + Displays() + ")";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->source = std::move(source);
    const int w = std::max(1, engine::Screen::width());
    const int h = std::max(1, engine::Screen::height());
    impl->window =
        SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_SHOWN);
    if (impl->window == nullptr) return fail("cannot create a window");
    impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    // The first try takes any driver SDL finds; the software renderer needs no graphics hardware.
    if (impl->renderer == nullptr)
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (impl->renderer == nullptr) return fail("cannot create a renderer");
    // Recorded so that the first Present resizes nothing unless the screen size has changed since.
    impl->windowWidth = w;
    impl->windowHeight = h;
    SDL_RenderSetLogicalSize(impl->renderer, w, h);
    impl->FollowCaption();
    // Zeroed, so that the name stays null and the log shows "?" if SDL cannot fill it in.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->renderer, &info);
    engine::EngineLog::Log("window " + std::to_string(w) + "x" + std::to_string(h) + " on " + driver + " (" +
                           (info.name != nullptr ? info.name : "?") + " renderer)");

    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<ScreenWindow> shown(new ScreenWindow(std::move(impl)));
    // The callbacks keep this raw pointer. It stays valid when the unique_ptr moves to the caller,
    // and destroying the window removes the callbacks.
    ScreenWindow* self = shown.get();
    // After the input's own start of the frame, so that these events count for this frame.
    self->_impl->timeCallback =
        engine::FrameLoop::AddStageCallback(engine::Stage::Time, 0, [self] { self->PollEvents(); });
    self->_impl->renderCallback = engine::FrameLoop::AddStageCallback(
        engine::Stage::Render, kAfterRenderOrder, [self] { self->Present(); });
    return shown;
}

ScreenWindow::ScreenWindow(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
ScreenWindow::~ScreenWindow() = default;

// Empties SDL's queue in one call, so events reach the input in the order they were queued.
void ScreenWindow::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                engine::Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) engine::Application::Quit();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine::Input::FeedReleaseAll();
                break;
            case SDL_KEYDOWN:
                // Holding a key makes SDL send repeats; just the first press is passed on.
                if (e.key.repeat == 0) engine::Input::FeedKeyDown(detail::KeyFromSdl(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                engine::Input::FeedKeyUp(detail::KeyFromSdl(e.key.keysym.sym));
                break;
            case SDL_MOUSEMOTION:
                engine::Input::FeedMouseMove(
                    detail::ToScreenPosition(e.motion.x, e.motion.y, _impl->windowHeight));
                break;
            case SDL_MOUSEBUTTONDOWN:
                // The position goes first, so that the press counts where it happened even if no
                // motion event came before it.
                engine::Input::FeedMouseMove(
                    detail::ToScreenPosition(e.button.x, e.button.y, _impl->windowHeight));
                engine::Input::FeedMouseButtonDown(detail::ButtonFromSdl(e.button.button));
                break;
            case SDL_MOUSEBUTTONUP:
                engine::Input::FeedMouseMove(
                    detail::ToScreenPosition(e.button.x, e.button.y, _impl->windowHeight));
                engine::Input::FeedMouseButtonUp(detail::ButtonFromSdl(e.button.button));
                break;
            default:
                break;
        }
    }
}

// Clearing comes before the image, so a frame without one, or with a failed upload, shows black
// instead of old contents.
void ScreenWindow::Present() {
    Impl& s = *_impl;
    s.FollowScreenSize();
    s.FollowCaption();
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    const render::PixelBuffer* image = s.source ? s.source() : nullptr;
    // Empty images stop here, before Upload would ask SDL for a texture of zero size. The null
    // rectangles stretch the whole texture over the whole logical area.
    if (image != nullptr && image->width() > 0 && image->height() > 0 && s.Upload(*image))
        SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
}

std::string ScreenWindow::caption() const {
    return _impl->caption;
}

uint32_t ScreenWindow::windowId() const {
    return SDL_GetWindowID(_impl->window);
}

}  // namespace display
