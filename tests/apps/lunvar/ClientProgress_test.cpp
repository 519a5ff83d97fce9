// The launch as a headless run shows it: the loading view's progress line on the client's output.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/net/NetTestSupport.h"
#include "support/EngineFixture.h"

namespace {

// The launch hides the loading view before the first frame ends and shows it again, full, after the splash.
constexpr const char* kLine = "初始化中 [####################] 100%";

struct ClientRun {
    int exitCode = -1;
    std::string out;
};

int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class ClientProgress : public ::testing::Test {
protected:
    // A copy of the built content (with the shipped package) whose console listens on a free port, so
    // that clients run side by side.
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::copy(fs::path(LUNVAR_CLIENT).parent_path() / "content", Data(), fs::copy_options::recursive);
        const fs::path settingsFile = fs::path(Data()) / "BuiltinResources" / "CDebugSettings.json";
        std::stringstream text;
        text << std::ifstream(settingsFile).rdbuf();
        auto settings = nlohmann::json::parse(text.str());
        settings["_port"] = nettest::FreePort();
        std::ofstream(settingsFile) << settings.dump();
    }
    std::string Persistent() const { return (temp.path() / "p").string(); }
    std::string Data() const { return (temp.path() / "content").string(); }

    // stdout through a pipe, stderr into a file.
    ClientRun Piped(std::string& err) {
        const std::string errFile = (temp.path() / "err").string();
        const std::string command = std::string(LUNVAR_CLIENT) + " --frames 240 --dt 0.0166667 --data '" +
                                    Data() + "' --persistent-data '" + Persistent() + "' 2>'" + errFile + "'";
        ClientRun run;
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return run;
        std::array<char, 4096> buffer;
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            run.out.append(buffer.data(), n);
        run.exitCode = ExitCode(::pclose(pipe));
        std::stringstream text;
        text << std::ifstream(errFile).rdbuf();
        err = text.str();
        return run;
    }

    // stdout and stderr on one terminal, as a user runs the client.
    ClientRun OnTerminal() {
        ClientRun run;
        int master = -1;
        const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        if (pid < 0) return run;
        if (pid == 0) {
            const std::string persistent = Persistent();
            const std::string data = Data();
            ::execl(LUNVAR_CLIENT, LUNVAR_CLIENT, "--frames", "240", "--dt", "0.0166667", "--data",
                    data.c_str(), "--persistent-data", persistent.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::array<char, 4096> buffer;
        for (;;) {
            const ssize_t n = ::read(master, buffer.data(), buffer.size());
            if (n > 0) {
                run.out.append(buffer.data(), static_cast<std::size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;  // EIO once the client has closed the terminal
            }
        }
        ::close(master);
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.exitCode = ExitCode(status);
        return run;
    }

    lunvar::test::TempDir temp;
};

TEST_F(ClientProgress, APipeGetsOnePlainLinePerChange) {
    std::string err;
    const ClientRun run = Piped(err);
    EXPECT_EQ(run.exitCode, 0) << err;
    // The splash takes 3 s of the 4; the code update follows the initialisation.
    EXPECT_EQ(run.out.rfind(std::string(kLine) + "\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\n代码更新 [####################] 100%\n"), std::string::npos) << run.out;
    EXPECT_NE(err.find("frame loop stopped after 240 frames"), std::string::npos) << err;
    for (const char* kind : {"[Warning]", "[Error]", "[Exception]", "[Assert]"})
        EXPECT_EQ(err.find(kind), std::string::npos) << err;
}

TEST_F(ClientProgress, ATerminalGetsTheLineInPlaceWithLogLinesApart) {
    const ClientRun run = OnTerminal();
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::string drawn = std::string("\r\x1b[K") + kLine;
    ASSERT_NE(run.out.find(drawn), std::string::npos) << run.out;
    // The line is left standing with a line break before the last log line.
    const std::string last = std::string("\r\x1b[K") + "代码更新 [####################] 100%";
    EXPECT_NE(run.out.find(last + "\r\n[Log] frame loop stopped after 240 frames"), std::string::npos)
        << run.out;
    // Every log line starts a line of its own.
    for (std::size_t at = run.out.find("[Log]"); at != std::string::npos;
         at = run.out.find("[Log]", at + 1)) {
        const bool lineStart =
            at == 0 || run.out[at - 1] == '\n' || run.out.compare(at - 3, 3, "\x1b[K") == 0;
        EXPECT_TRUE(lineStart) << run.out.substr(at > 40 ? at - 40 : 0, 80);
    }
}

}  // namespace
