// The window on a virtual display of the test's own (Xvfb), read back through the display server as a
// person would see it.
#include "platform/display/ScreenWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/win32/Window.h"
#include "support/EngineFixture.h"
#include "support/VirtualDisplay.h"

// Last: Xlib's macros (None, Bool, ...) would clash with names above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class ScreenWindowTest : public lunvar::test::EngineTest {
protected:
    engine::BootOptions Options() override {
        auto options = EngineTest::Options();
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        return options;
    }

    void SetUp() override {
        if (!lunvar::test::VirtualDisplay::Installed())
            GTEST_SKIP() << "Xvfb is not installed: no window test";
        EngineTest::SetUp();
        const auto& xvfb = SharedDisplay();
        ASSERT_TRUE(xvfb.ok()) << xvfb.why();
        ::setenv("DISPLAY", xvfb.name().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        x = XOpenDisplay(xvfb.name().c_str());
        ASSERT_NE(x, nullptr);
    }

    void TearDown() override {
        window.reset();
        if (x != nullptr) XCloseDisplay(x);
        EngineTest::TearDown();
    }

    // One virtual display for the process, as SDL's video stays on the display it opened; the server
    // ends with the process.
    static const lunvar::test::VirtualDisplay& SharedDisplay() {
        static const auto* display = new lunvar::test::VirtualDisplay();
        return *display;
    }

    ::Window XWindow() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(SDL_GetWindowFromID(window->windowId()), &info)) return 0;
        return info.info.x11.window;
    }

    // The window's pixel as the display server holds it (0xRRGGBB).
    unsigned long Shown(int px, int py) const {
        XImage* image = XGetImage(x, XWindow(), px, py, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return 0xFFFFFFFF;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    // Runs frames until the condition holds, for at most a few seconds of real time.
    template <class Condition>
    bool FramesUntil(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            RunFrames(1);
            XSync(x, False);
            if (condition()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    Display* x = nullptr;
    std::unique_ptr<display::ScreenWindow> window;
};

// Bottom half red, top half green, as the screen image's rows run bottom-up.
render::PixelBuffer KnownFrame() {
    render::PixelBuffer image(kWidth, kHeight, render::TextureFormat::RGBA32);
    for (int y = 0; y < kHeight; ++y) {
        for (int px = 0; px < kWidth; ++px)
            image.SetPixel(px, y, y < kHeight / 2 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1));
    }
    return image;
}

TEST_F(ScreenWindowTest, ShowsTheFrameFollowsTheCaptionFeedsInputAndQuitsOnClose) {
    const render::PixelBuffer frame = KnownFrame();
    std::string error;
    window = display::ScreenWindow::Open(&error, [&frame] { return &frame; });
    ASSERT_NE(window, nullptr) << error;
    ASSERT_NE(XWindow(), 0u);

    // The frame, the right way up.
    EXPECT_TRUE(FramesUntil([&] { return Shown(2, 2) == 0x00FF00 && Shown(2, kHeight - 3) == 0xFF0000; }))
        << std::hex << Shown(2, 2) << " " << Shown(2, kHeight - 3);

    // The caption follows the application window's, non-ASCII text included.
    ASSERT_TRUE(win32::SetWindowText(win32::GetActiveWindow(), u"霧の村 – 2"));
    const auto caption = [&] {
        const Atom name = XInternAtom(x, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, XWindow(), name, 0, 1024, False, utf8, &type, &format, &items, &after,
                               &data) != Success ||
            data == nullptr)
            return std::string();
        std::string text(reinterpret_cast<char*>(data), items);
        XFree(data);
        return text;
    };
    EXPECT_TRUE(FramesUntil([&] { return caption() == "霧の村 – 2"; }))
        << caption() << " / " << window->caption();
    EXPECT_EQ(window->caption(), "霧の村 – 2");

    // The pointer moved by the display server, in bottom-left screen pixels.
    XWarpPointer(x, None, XWindow(), 0, 0, 0, 0, 10, 5);
    EXPECT_TRUE(FramesUntil([] {
        return engine::Input::mousePosition() == glm::vec3(10, kHeight - 1 - 5, 0);
    })) << engine::Input::mousePosition().x
        << "," << engine::Input::mousePosition().y;

    // A key from the window counts for the frame that polls it.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = window->windowId();
    key.key.keysym.sym = SDLK_w;
    key.key.state = SDL_PRESSED;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    RunFrames(1);
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::W));
    RunFrames(1);
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::W));
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::W));

    // Keys held when the window loses the keyboard are let go: their releases go elsewhere.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = window->windowId();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&focus), 1);
    RunFrames(1);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::W));
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::W));

    // Closed as a window manager closes it: the application quits.
    ASSERT_FALSE(engine::Application::quitRequested());
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = XWindow();
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, XWindow(), False, NoEventMask, &close);
    XFlush(x);
    EXPECT_TRUE(FramesUntil([] { return engine::Application::quitRequested(); }));
}

TEST_F(ScreenWindowTest, NoImageShowsBlackAndTheWindowFollowsTheScreenSize) {
    const render::PixelBuffer* image = nullptr;
    std::string error;
    window = display::ScreenWindow::Open(&error, [&image] { return image; });
    ASSERT_NE(window, nullptr) << error;
    EXPECT_TRUE(FramesUntil([&] { return Shown(kWidth / 2, kHeight / 2) == 0; }));
    engine::Screen::SetResolution(96, 80);
    const auto size = [&] {
        XWindowAttributes a;
        XGetWindowAttributes(x, XWindow(), &a);
        return std::make_pair(a.width, a.height);
    };
    EXPECT_TRUE(FramesUntil([&] { return size() == std::make_pair(96, 80); }))
        << size().first << "x" << size().second;
    // A float image is shown too.
    render::PixelBuffer floats(96, 80, render::TextureFormat::RGBAFloat);
    floats.Fill({0, 0, 1, 1});
    image = &floats;
    EXPECT_TRUE(FramesUntil([&] { return Shown(90, 75) == 0x0000FF; })) << std::hex << Shown(90, 75);
}

TEST(ScreenWindowOpen, WithoutADisplayIsAClearError) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "an earlier case of this process started SDL's video, which stays on its display";
    lunvar::test::TempDir temp;
    engine::BootOptions options;
    options.dataPath = temp.path();
    engine::Engine::Boot(options);
    struct Case {
        const char* display;  // null: unset
        const char* driver;
        const char* message;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, "no display: DISPLAY and WAYLAND_DISPLAY are not set"},
        {":65000", nullptr, "cannot start SDL video: "},
        {":65000", "x11", "cannot start SDL video: "},
    };
    ::unsetenv("WAYLAND_DISPLAY");
    for (const Case& c : cases) {
        c.display != nullptr ? ::setenv("DISPLAY", c.display, 1) : ::unsetenv("DISPLAY");
        c.driver != nullptr ? ::setenv("SDL_VIDEODRIVER", c.driver, 1) : ::unsetenv("SDL_VIDEODRIVER");
        std::string error;
        EXPECT_EQ(display::ScreenWindow::Open(&error), nullptr) << c.message;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    engine::Engine::Shutdown();
}

}  // namespace
