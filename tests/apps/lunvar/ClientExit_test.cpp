// The client program exits promptly on SIGINT, also while slow clients hold connections to its console's
// remote listener.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "platform/net/SlowClients.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The client next to this test binary: build/tests/<test> and build/apps/lunvar.
fs::path ClientProgram() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "apps" / "lunvar";
}

class ClientExitTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }

    // Starts the client on a copy of the installed content whose console listens on a free loopback port.
    void StartClient() {
        const fs::path data = temp.path() / "content";
        fs::copy(fs::path(LUNVAR_SOURCE_DIR) / "content", data, fs::copy_options::recursive);
        const fs::path settingsFile = data / "BuiltinResources" / "CDebugSettings.json";
        auto settings = nlohmann::json::parse(ReadText(settingsFile));
        port = nettest::FreePort();
        settings["_port"] = port;
        settings["_remoteProbeAddress"] = "127.0.0.1";
        std::ofstream(settingsFile) << settings.dump();
        output = temp.path() / "client.out";

        const std::string program = ClientProgram().string();
        const std::string dataArg = data.string();
        const std::string persistentArg = (temp.path() / "persistent").string();
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::execl(program.c_str(), program.c_str(), "--data", dataArg.c_str(), "--persistent-data",
                    persistentArg.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto deadline = Clock::now() + 30s;
        while (ReadText(output).find("Listen URL") == std::string::npos && Clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        ASSERT_NE(ReadText(output).find("Listen URL http://127.0.0.1:" + std::to_string(port) + "/"),
                  std::string::npos)
            << ReadText(output);
    }

    lunvar::test::TempDir temp;
    fs::path output;
    pid_t child = -1;
    int port = 0;
};

TEST_F(ClientExitTest, SigintEndsTheClientPromptlyWhileSlowClientsAreConnected) {
    ASSERT_TRUE(fs::exists(ClientProgram())) << ClientProgram();
    StartClient();
    slowclients::Tricklers heads(port, 40, "GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ", 100ms);
    slowclients::Tricklers bodies(port, 20, "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 500000\r\n\r\n",
                                  100ms);
    const auto idle = slowclients::OpenIdle(port, 200);
    std::this_thread::sleep_for(300ms);

    const auto start = Clock::now();
    ASSERT_EQ(::kill(child, SIGINT), 0);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && Clock::now() - start < 10s)
        std::this_thread::sleep_for(10ms);
    const auto took = Clock::now() - start;
    ASSERT_EQ(ended, child) << "still running after 10 s";
    child = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadText(output);
    EXPECT_LT(took, 2s);
    EXPECT_NE(ReadText(output).find("frame loop stopped"), std::string::npos) << ReadText(output);
}

}  // namespace
