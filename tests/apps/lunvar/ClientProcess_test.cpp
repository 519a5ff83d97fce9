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
#include <ostream>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments and extra environment entries; kills it after a generous deadline.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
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
    std::array<pollfd, 2> fds{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
    std::array<std::string*, 2> sinks{&outcome.out, &outcome.err};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            std::array<char, 4096> buffer;
            const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                sinks[i]->append(buffer.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    if (open > 0) ::kill(pid, SIGKILL);
    for (auto& fd : fds) {
        if (fd.fd >= 0) ::close(fd.fd);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

class ClientProcess : public ::testing::Test {
protected:
    Outcome Client(const std::vector<std::string>& args) {
        // The default persistent-data folder would be the user's own.
        return RunProgram(LUNVAR_CLIENT, args, {"XDG_DATA_HOME=" + (temp.path() / "xdg").string()});
    }

    lunvar::test::TempDir temp;
};

struct BadArguments {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's temporary folder
    const char* message;            // the whole first part of the one line, after "lunvar: "
};

void PrintTo(const BadArguments& c, std::ostream* os) {
    *os << c.name;
}

class ClientBadArguments : public ClientProcess, public ::testing::WithParamInterface<BadArguments> {};

TEST_P(ClientBadArguments, OneLineOnStderrAndExitTwo) {
    std::ofstream(temp.path() / "a-file") << "x";
    const auto inTemp = [this](std::string text) {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, temp.path().string());
        return text;
    };
    std::vector<std::string> args;
    for (const auto& a : GetParam().args) args.push_back(inTemp(a));
    const std::string expected = inTemp(GetParam().message);

    const Outcome outcome = Client(args);

    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_EQ(outcome.err.rfind("lunvar: " + expected + " (lunvar --help lists the options)\n", 0), 0u)
        << outcome.err;
    EXPECT_EQ(outcome.err.find("Exception"), std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    // Nothing was booted, so nothing was written.
    EXPECT_FALSE(fs::exists(temp.path() / "xdg"));
}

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
        BadArguments{"PersistentDataUnderAFile",
                     {"--data", LUNVAR_SOURCE_DIR "/content", "--persistent-data", "@/a-file/p"},
                     "the persistent-data folder '@/a-file/p' cannot be created: Not a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientProcess, RunsFramesAndWritesItsRecordsUnderTheGivenFolders) {
    // Non-ASCII folder names reach the engine unchanged.
    const fs::path persistent = temp.path() / "存档 data";
    const Outcome outcome =
        Client({"--frames", "3", "--dt", "0.016", "--persistent-data", persistent.string()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE((outcome.out + outcome.err).find("frame loop stopped after 3 frames"), std::string::npos)
        << outcome.out << outcome.err;
    EXPECT_TRUE(fs::is_directory(persistent / "GameLog")) << outcome.err;
    EXPECT_FALSE(fs::exists(temp.path() / "xdg"));
}

// The client renders with the features of its content's pipeline asset: one naming an unknown type shows
// the asset was read at boot, and the frames still run.
TEST_F(ClientProcess, AppliesTheContentsPipelineAsset) {
    const fs::path data = temp.path() / "content";
    fs::copy(LUNVAR_SOURCE_DIR "/content", data, fs::copy_options::recursive);
    std::ofstream(data / "BuiltinResources/RenderPipeline.json")
        << R"({"features": [{"type": "NoSuchFeatureForThisTest", "name": "Missing"}]})";
    const Outcome outcome = Client({"--frames", "2", "--dt", "0.016", "--data", data.string(),
                                    "--persistent-data", (temp.path() / "p").string()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::string all = outcome.out + outcome.err;
    EXPECT_NE(all.find("unknown feature type 'NoSuchFeatureForThisTest'"), std::string::npos) << all;
    EXPECT_NE(all.find("frame loop stopped after 2 frames"), std::string::npos) << all;
}

TEST_F(ClientProcess, InstalledClientFindsItsContent) {
    const fs::path prefix = temp.path() / "prefix";
    const Outcome install =
        RunProgram(LUNVAR_CMAKE, {"--install", LUNVAR_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin/lunvar-remote-viewer"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/lunvar/content/BuiltinResources/CDebugSettings.json"));

    const Outcome run =
        RunProgram((prefix / "bin/lunvar").string(),
                   {"--frames", "3", "--dt", "0.016", "--persistent-data", (temp.path() / "p").string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("frame loop stopped after 3 frames"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_directory(temp.path() / "p/GameLog")) << run.err;

    // Without any content the client says where it looked.
    fs::remove_all(prefix / "share");
    const Outcome bare = RunProgram((prefix / "bin/lunvar").string(), {"--frames", "1"},
                                    {"XDG_DATA_HOME=" + temp.path().string()});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_NE(bare.err.find("no content folder beside the client"), std::string::npos) << bare.err;
}

}  // namespace
