// The client as a user starts it: the built executable as a real process.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/Png.h"
#include "support/EngineFixture.h"
#include "support/VirtualDisplay.h"

// Runs the built client, and an installed copy of it, with chosen arguments and environment, and
// checks the exit code, the two output streams and the files left behind. RunProgram does the work
// for every test: it builds the environment, spawns the program with a pipe on each stream, drains
// both until they close or a deadline passes, and reaps the process into an Outcome. The fixture's
// Client wraps it so that the default data folder lies in the test's temporary folder. The tests
// cover refused arguments, folders, windows, scenes and captured frames.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the pipes or the process could not be made; a process that ran gives 0 or
// more.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments and extra environment entries; kills it after a generous deadline.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnvironment = {}) {
    // An extra entry replaces the inherited one of its name ("NAME=value"); "NAME" alone removes it.
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    // Owns the strings that envp points into further down, so it must not change once envp is
    // filled.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // Names are compared whole, up to the '='. With "DISPLAY=:65000" given, the inherited
        // "DISPLAY=:0" is dropped, while "WAYLAND_DISPLAY=wayland-0" stays.
        const bool replaced = std::any_of(extraEnvironment.begin(), extraEnvironment.end(),
                                          [&](const std::string& x) { return nameOf(x) == nameOf(entry); });
        if (!replaced) env.push_back(entry);
    }
    for (const auto& x : extraEnvironment) {
        // A bare "NAME" has done its work in the loop above, by dropping the inherited entry, and
        // adds nothing here.
        if (x.find('=') != std::string::npos) env.push_back(x);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC closes the child's inherited pipe ends at exec. The copies that dup2 makes as
    // descriptors 1 and 2 do not carry the flag and stay open.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The parent's write ends are closed next. While it held them, the reads below would never see
    // the end of the output, and the loop would run to its deadline.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    Outcome outcome;
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        outcome.err = "spawn failed";
        return outcome;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Both streams are drained in one loop. Reading one to its end first could hang: the child
    // would block on the other pipe once that was full.
    std::array<pollfd, 2> fds{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
    std::array<std::string*, 2> sinks{&outcome.out, &outcome.err};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        // The 200 ms limit brings control back to the deadline check even when the child prints
        // nothing.
        if (::poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // revents is also set when the other side hangs up, not only for data, so the read
            // below then returns 0 and the stream is closed.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            std::array<char, 4096> buffer;
            const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                sinks[i]->append(buffer.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so a finished stream keeps its place in the
                // array and index i still matches its sink.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // A stream still open means that the loop gave up. The child has not been reaped yet, so pid
    // still belongs to it. If both streams closed normally, the wait below simply lasts until the
    // process exits.
    if (open > 0) ::kill(pid, SIGKILL);
    for (auto& fd : fds) {
        if (fd.fd >= 0) ::close(fd.fd);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A client killed at the deadline reports 128 + 9 = 137 and so fails the tests' checks for 0
    // or 2.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

class ClientProcess : public ::testing::Test {
protected:
    // The list is taken by value, so adding an entry leaves the caller's list unchanged. Tests
    // that expect no use of the default folder check that "xdg" was not created.
    Outcome Client(const std::vector<std::string>& args, std::vector<std::string> environment = {}) {
        // The default persistent-data folder would be the user's own.
        environment.push_back("XDG_DATA_HOME=" + (temp.path() / "xdg").string());
        return RunProgram(LUNVAR_CLIENT, args, environment);
    }

    lunvar::test::TempDir temp;
};

struct BadArguments {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's temporary folder
    const char* message;            // the whole first part of the one line, after "lunvar: "
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const BadArguments& c, std::ostream* os) {
    *os << c.name;
}

// Joins the fixture's Client and temp with a parameter, so that each bad command line becomes a
// test of its own with a fresh fixture.
class ClientBadArguments : public ClientProcess, public ::testing::WithParamInterface<BadArguments> {};

TEST_P(ClientBadArguments, OneLineOnStderrAndExitTwo) {
    // A regular file for the cases that name a file where a folder is needed.
    std::ofstream(temp.path() / "a-file") << "x";
    const auto inTemp = [this](std::string text) {
        // Replaces each '@' in turn. Arguments and expected message go through the same lambda, so
        // "@/none" names the same path in both.
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, temp.path().string());
        return text;
    };
    std::vector<std::string> args;
    for (const auto& a : GetParam().args) args.push_back(inTemp(a));
    const std::string expected = inTemp(GetParam().message);

    const Outcome outcome = Client(args);

    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    // A control character let through raw, such as a newline in a folder's name, would add a
    // second line and fail here.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    // rfind with position 0 can match only at the very start, so this tests for a prefix without
    // searching the rest.
    EXPECT_EQ(outcome.err.rfind("lunvar: " + expected + " (lunvar --help lists the options)\n", 0), 0u)
        << outcome.err;
    EXPECT_EQ(outcome.err.find("Exception"), std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    // Nothing was booted, so nothing was written.
    EXPECT_FALSE(fs::exists(temp.path() / "xdg"));
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and hold only letters, digits or underscores. In the escape cases the argument has the real
// control byte, while the message has a doubled backslash: the client must print the four
// characters \x1b, not the byte itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientBadArguments,
    ::testing::Values(
        BadArguments{"UnknownOption", {"--bogus"}, "unknown option '--bogus'"},
        BadArguments{
            "ControlCharactersEscaped", {"--fr\x1b[2James\n"}, "unknown option '--fr\\x1b[2James\\n'"},
        BadArguments{"MissingValue", {"--frames"}, "--frames needs a value"},
        BadArguments{"BadFrames", {"--frames", "3x"}, "--frames takes a whole number of frames, not '3x'"},
        BadArguments{"BadDt", {"--dt", "-1"}, "--dt takes a positive number of seconds, not '-1'"},
        BadArguments{"EmptyData", {"--data", ""}, "--data needs a folder, not an empty text"},
        BadArguments{"EmptyPersistentData",
                     {"--persistent-data", ""},
                     "--persistent-data needs a folder, not an empty text"},
        BadArguments{"MissingData", {"--data", "@/none"}, "the data folder '@/none' does not exist"},
        BadArguments{"DataIsAFile", {"--data", "@/a-file"}, "the data folder '@/a-file' is not a folder"},
        BadArguments{"DataWithNewline", {"--data", "@/x\ny"}, "the data folder '@/x\\ny' does not exist"},
        BadArguments{"PersistentDataIsAFile",
                     {"--data", LUNVAR_SOURCE_DIR "/content", "--persistent-data", "@/a-file"},
                     "the persistent-data folder '@/a-file' is not a folder"},
        BadArguments{"CaptureEveryZero",
                     {"--capture", "@/f", "--capture-every", "0"},
                     "--capture-every takes a whole number of frames from 1, not '0'"},
        BadArguments{
            "CaptureEveryWithoutCapture", {"--capture-every", "2"}, "--capture-every needs --capture DIR"},
        BadArguments{"SceneOutsideScenes",
                     {"--scene", "../Scenes/Launch"},
                     "--scene takes a scene's name (no separators, \"..\" or control characters), not "
                     "'../Scenes/Launch'"},
        BadArguments{"SceneWithControlCharacters",
                     {"--scene", "Launch\x1b[2J"},
                     "--scene takes a scene's name (no separators, \"..\" or control characters), not "
                     "'Launch\\x1b[2J'"},
        BadArguments{"MissingScene",
                     {"--data", LUNVAR_SOURCE_DIR "/content", "--scene", "Nowhere"},
                     "no scene 'Nowhere' in the data folder ('" LUNVAR_SOURCE_DIR
                     "/content/Scenes/Nowhere.json')"},
        BadArguments{"PersistentDataUnderAFile",
                     {"--data", LUNVAR_SOURCE_DIR "/content", "--persistent-data", "@/a-file/p"},
                     "the persistent-data folder '@/a-file/p' cannot be created: Not a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientProcess, RunsFramesAndWritesItsRecordsUnderTheGivenFolders) {
    // Non-ASCII folder names reach the engine unchanged.
    const fs::path persistent = temp.path() / "存档 data";
    // Without --data the client has to find its content by itself.
    const Outcome outcome =
        Client({"--frames", "3", "--dt", "0.016", "--persistent-data", persistent.string()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // Both streams are joined, so the check does not depend on which of them carries the log.
    EXPECT_NE((outcome.out + outcome.err).find("frame loop stopped after 3 frames"), std::string::npos)
        << outcome.out << outcome.err;
    EXPECT_TRUE(fs::is_directory(persistent / "GameLog")) << outcome.err;
    // With the option given, the default folder must not even be created.
    EXPECT_FALSE(fs::exists(temp.path() / "xdg"));
}

// The client renders with the features of its content's pipeline asset: one naming an unknown type shows
// the asset was read at boot, and the frames still run.
TEST_F(ClientProcess, AppliesTheContentsPipelineAsset) {
    const fs::path data = temp.path() / "content";
    // A copy, because the next step overwrites the pipeline asset and the source tree must stay as
    // it is.
    fs::copy(LUNVAR_SOURCE_DIR "/content", data, fs::copy_options::recursive);
    std::ofstream(data / "BuiltinResources/RenderPipeline.json")
        << R"({"features": [{"type": "NoSuchFeatureForThisTest", "name": "Missing"}]})";
    const Outcome outcome = Client({"--frames", "2", "--dt", "0.016", "--data", data.string(),
                                    "--persistent-data", (temp.path() / "p").string()});
    // An unknown feature is reported but does not stop the client: it still exits with 0 after its
    // two frames.
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::string all = outcome.out + outcome.err;
    EXPECT_NE(all.find("unknown feature type 'NoSuchFeatureForThisTest'"), std::string::npos) << all;
    EXPECT_NE(all.find("frame loop stopped after 2 frames"), std::string::npos) << all;
}

TEST_F(ClientProcess, InstalledClientFindsItsContent) {
    const fs::path prefix = temp.path() / "prefix";
    // Installs the build into a prefix inside the temporary folder, so nothing on the system
    // changes and the result goes away with the test.
    const Outcome install =
        RunProgram(LUNVAR_CMAKE, {"--install", LUNVAR_BINARY_DIR, "--prefix", prefix.string()});
    // Fatal, as the steps below run programs out of this prefix.
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin/lunvar-remote-viewer"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/lunvar/content/BuiltinResources/CDebugSettings.json"));

    // Uses RunProgram directly, since Client is bound to the build's own executable. No --data is
    // given: the content has to be found from the place of the installed program.
    const Outcome run =
        RunProgram((prefix / "bin/lunvar").string(),
                   {"--frames", "3", "--dt", "0.016", "--persistent-data", (temp.path() / "p").string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("frame loop stopped after 3 frames"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_directory(temp.path() / "p/GameLog")) << run.err;

    // Without any content the client says where it looked.
    fs::remove_all(prefix / "share");
    // With share removed, the same program has no content left to find and must refuse with exit
    // code 2, as for a bad argument. XDG_DATA_HOME keeps the default data folder inside the
    // temporary one.
    const Outcome bare = RunProgram((prefix / "bin/lunvar").string(), {"--frames", "1"},
                                    {"XDG_DATA_HOME=" + temp.path().string()});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_NE(bare.err.find("no content folder beside the client"), std::string::npos) << bare.err;
}

// The window on a virtual display of the test's own: asked for, or because DISPLAY is set; never with
// --headless.
TEST_F(ClientProcess, WindowOnAVirtualDisplay) {
    if (!lunvar::test::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window test";
    // Lives until the end of the test, so all the cases below share one display.
    const lunvar::test::VirtualDisplay xvfb;
    ASSERT_TRUE(xvfb.ok()) << xvfb.why();
    struct Case {
        std::vector<std::string> args;
        bool window;
    };
    // The middle case has no option at all: DISPLAY alone has to bring up the window.
    const std::vector<Case> cases = {{{"--window"}, true}, {{}, true}, {{"--headless"}, false}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {
            "--frames", "4", "--dt", "0.05", "--persistent-data", (temp.path() / "p").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // WAYLAND_DISPLAY is removed so that a developer's own Wayland session cannot take the
        // window; the check below expects x11.
        const Outcome outcome = Client(args, {"DISPLAY=" + xvfb.name(), "WAYLAND_DISPLAY"});
        const std::string shown = c.args.empty() ? "(DISPLAY only)" : c.args[0];
        EXPECT_EQ(outcome.exitCode, 0) << shown << outcome.err;
        // Compares two truth values, so one line covers both directions: the message must be there
        // when a window is due and absent with --headless.
        EXPECT_EQ(outcome.err.find("window 1280x720 on x11") != std::string::npos, c.window)
            << shown << outcome.err;
        EXPECT_NE(outcome.err.find("frame loop stopped after 4 frames"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find("[Error]"), std::string::npos) << outcome.err;
    }
}

TEST_F(ClientProcess, NoDisplayIsAnErrorWithWindowAndHeadlessWithout) {
    // DISPLAY names a display that is expected not to exist. The two bare names remove inherited
    // settings that could lead the client to another video driver.
    const std::vector<std::string> noDisplay = {"DISPLAY=:65000", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const std::vector<std::string> args = {
        "--frames", "2", "--dt", "0.05", "--persistent-data", (temp.path() / "p").string()};
    std::vector<std::string> window = args;
    window.push_back("--window");
    // An explicit --window makes the missing display fatal: exit code 2 and one line that names
    // the display.
    const Outcome refused = Client(window, noDisplay);
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_EQ(refused.err.rfind("lunvar: cannot open a window: ", 0), 0u) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_NE(refused.err.find("':65000'"), std::string::npos) << refused.err;

    // The same environment without --window: the failed attempt is only logged, and the frames run
    // without a window.
    const Outcome headless = Client(args, noDisplay);
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_NE(headless.err.find("[Log] no window ("), std::string::npos) << headless.err;
    EXPECT_NE(headless.err.find("frame loop stopped after 2 frames"), std::string::npos) << headless.err;

    // Nothing names a display: not even tried.
    std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const Outcome plain = Client(args, unset);
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    // Looks for the bare word, so even a note that there is no window would fail here.
    EXPECT_EQ(plain.err.find("window"), std::string::npos) << plain.err;
}

TEST_F(ClientProcess, SceneOptionRunsThatSceneWithFramesAndDt) {
    const fs::path data = temp.path() / "content";
    fs::copy(fs::path(LUNVAR_SOURCE_DIR) / "content", data, fs::copy_options::recursive);
    // The file's name and the "name" inside it differ on purpose: the option picks the scene by
    // file name, while the log line checked below shows the inner name.
    std::ofstream(data / "Scenes" / "場景 Plain.json") << R"({"name": "Plain", "objects": []})";
    const Outcome outcome =
        Client({"--data", data.string(), "--persistent-data", (temp.path() / "p").string(), "--scene",
                "場景 Plain", "--frames", "3", "--dt", "0.25", "--headless"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("scene loaded: Plain"), std::string::npos) << outcome.err;
    // The chosen scene runs in place of the launch scene, not after it.
    EXPECT_EQ(outcome.err.find("launch scene loaded"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("frame loop stopped after 3 frames"), std::string::npos) << outcome.err;
}

// The capture writes only frames due; how many there are depends on the pipeline having drawn a screen.
TEST_F(ClientProcess, CaptureWritesOnlyDueFramesAndNoErrors) {
    const fs::path frames = temp.path() / "frames";
    const Outcome outcome =
        Client({"--frames", "5", "--dt", "0.05", "--persistent-data", (temp.path() / "p").string(),
                "--headless", "--capture", frames.string(), "--capture-every", "2"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // Any mention of a frame capture on stderr counts as an error report here.
    EXPECT_EQ(outcome.err.find("frame capture"), std::string::npos) << outcome.err;
    std::vector<std::string> names;
    // With an error code the iterator does not throw on a missing folder. The list then stays
    // empty and the comparison below reports it.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(frames, ec)) names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order. The zero-padded numbers make the text order the
    // same as the frame order.
    std::sort(names.begin(), names.end());
    // Of frames 1 to 5 with a step of 2, only 2 and 4 are due; the last frame gets no file just
    // for being last.
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000002.png", "frame-000004.png"}));
}

// A decoding error is recorded as a failure but does not stop the test; callers check the image's
// size before they use its pixels.
render::PixelBuffer ReadCapture(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    render::PixelBuffer image = render::DecodePNG(bytes, &error);
    EXPECT_TRUE(error.empty()) << file << ": " << error;
    return image;
}

// The fog scene as a user captures it: the explorer (the one yellow sprite) walks right, the fog opens
// where it arrives and dims where it was.
TEST_F(ClientProcess, FogSceneCapturesShowTheFogFollowingTheExplorer) {
    const fs::path frames = temp.path() / "帧 fog";
    // 60 frames of 0.125 s make 7.5 s. A capture every 30 frames gives one picture at 3.75 s and
    // one at 7.5 s.
    const Outcome outcome = Client({"--scene", "FogOfWar", "--frames", "60", "--dt", "0.125",
                                    "--persistent-data", (temp.path() / "p").string(), "--headless",
                                    "--capture", frames.string(), "--capture-every", "30"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const render::PixelBuffer early = ReadCapture(frames / "frame-000030.png");
    const render::PixelBuffer late = ReadCapture(frames / "frame-000060.png");
    ASSERT_GT(early.width(), 0);
    // Equal sizes are needed because the same pixel position is read in both pictures below.
    ASSERT_EQ(early.width(), late.width());
    ASSERT_EQ(early.height(), late.height());

    // Gives the mean position of all the yellow pixels: two of them at x = 10 and x = 12 give 11.
    // It works only while nothing else in the scene passes the colour test, since other yellow
    // would pull the mean away.
    const auto explorerAt = [](const render::PixelBuffer& image) {
        glm::vec2 sum{0.0f};
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const glm::vec4 c = image.GetPixel(x, y);
                if (c.r > 0.9f && c.g > 0.75f && c.b < 0.25f) {
                    sum += glm::vec2(x, y);
                    ++count;
                }
            }
        }
        EXPECT_GT(count, 0) << "no explorer in the frame";
        // Avoids dividing by zero; the failure has already been recorded above.
        return count > 0 ? sum / static_cast<float>(count) : glm::vec2(-1.0f);
    };
    // The plain mean of the three colour channels at one pixel, with the position cut down to
    // whole numbers.
    const auto brightness = [](const render::PixelBuffer& image, glm::vec2 at) {
        const glm::vec4 c = image.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
        return (c.r + c.g + c.b) / 3.0f;
    };
    const glm::vec2 from = explorerAt(early);
    // At the speed given below the explorer moves 7.5 units, or 180 pixels, between the pictures,
    // so the limit of 100 leaves room for a slower start.
    const glm::vec2 to = explorerAt(late);
    // 1280 x 720 over a view 30 units high: 24 pixels a unit; 2 units a second for 3.75 s.
    ASSERT_GT(to.x - from.x, 100.0f);
    // The walk is level, so only a small drift of the mean is allowed.
    EXPECT_NEAR(to.y, from.y, 2.0f);
    // Two units ahead of where it arrived: fog before, open ground now.
    const glm::vec2 ahead = to + glm::vec2(48.0f, 0.0f);
    EXPECT_GT(brightness(late, ahead), brightness(early, ahead) + 0.15f);
    // Three units behind where it was: seen then, only explored now.
    const glm::vec2 behind = from - glm::vec2(72.0f, 0.0f);
    // The margin makes a real dimming necessary; a tiny difference in colour would not pass.
    EXPECT_LT(brightness(late, behind), brightness(early, behind) - 0.1f);
}

}  // namespace
