// The client's launch as a user sees it: the built executable, headless, from its shipped content.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/FreePort.h"

// Runs the built client as a separate process and judges it by its exit code and printed text. The
// fixture first copies the content into a private folder with a port of its own; a Child then runs
// a program with stdout and stderr going into two files, which the tests read back and search for
// the launch's console lines. The last test keeps the client running, queries it through a second
// program over that port, and ends it with a signal.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that cannot be opened reads as an empty text, so missing output shows up as a failed
// search.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A program started with its output in two files of folder; killed (SIGKILL) when still running at the end.
class Child {
public:
    // posix_spawn does not search PATH, so program must be a path. The folder must exist already,
    // since O_CREAT makes the file but not its folder, and O_TRUNC means that a later child given
    // the same folder wipes the earlier one's output.
    Child(const std::string& program, const std::vector<std::string>& args, const fs::path& folder)
        : _out(folder / "out.txt"), _err(folder / "err.txt") {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, _out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, _err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // -1 stands for "no process" in started(), Wait, Stop and the destructor, so a failed
        // spawn never leads to a signal being sent.
        if (::posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    // A copy would hold the same pid, and two destructors would then kill and reap one process.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return _pid > 0; }
    // The exit code, or -1 when it has not ended within the time (it is then killed).
    int Wait(std::chrono::seconds time = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (_pid > 0 && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG returns at once while the child runs, which lets the loop watch its
            // deadline. A reaped pid may be reused by the system, so _pid is cleared to keep Stop
            // and the destructor away from it.
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                // A death by signal maps above 128, as in a shell: SIGKILL, number 9, gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        // Also reached at once when nothing was started or the child was already reaped. After a
        // timeout _pid stays set, and the destructor does the killing.
        return -1;
    }
    void Stop() {
        if (_pid > 0) ::kill(_pid, SIGTERM);
    }
    // All of stdout comes before all of stderr, so positions in this text tell the order of two
    // lines only within one stream.
    std::string Output() const { return ReadFile(_out) + ReadFile(_err); }

private:
    fs::path _out;
    fs::path _err;
    pid_t _pid = -1;
};

class ClientLaunch : public ::testing::Test {
protected:
    // The built content (with the shipped package) in a folder with a non-ASCII name, its console
    // listening on a port of its own, so that clients run side by side.
    void SetUp() override { port = CopyContent(data); }

    // Returns the port written into the copy's settings and sets key to the access key found
    // there.
    int CopyContent(const fs::path& folder) {
        fs::copy(fs::path(LUNVAR_CLIENT).parent_path() / "content", folder, fs::copy_options::recursive);
        const fs::path settingsFile = folder / "BuiltinResources" / "CDebugSettings.json";
        auto settings = nlohmann::ordered_json::parse(ReadFile(settingsFile));
        const int listenerPort = lunvar::test::FreePort();
        settings["_port"] = listenerPort;
        // The temporary stream closes at the end of this statement, so the settings are written
        // out before a client starts.
        std::ofstream(settingsFile) << settings.dump(4);
        key = settings["_remoteAccessKey"].get<std::string>();
        return listenerPort;
    }

    lunvar::test::TempDir temp;
    // Initialised from temp, which must therefore stay declared above it.
    fs::path data = temp.path() / "内容 data";
    int port = 0;
    std::string key;
};

TEST_F(ClientLaunch, PlaysTheWholeLaunchOfflineFromTheShippedPackage) {
    // 120 frames of 0.1 s make 12 s of game time, whatever the real time taken.
    Child client(LUNVAR_CLIENT,
                 {"--frames", "120", "--dt", "0.1", "--data", data.string(), "--persistent-data",
                  (temp.path() / "p").string()},
                 temp.path());
    ASSERT_TRUE(client.started());
    ASSERT_EQ(client.Wait(), 0) << client.Output();
    const std::string output = client.Output();
    // The loading line, the launch's console lines in order, and the world's own line.
    const auto loading = output.find("初始化中");
    const auto pack = output.find("[Console] Release\n");
    const auto updated = output.find("[Console] 是否需要更新代码 True\n");
    const auto world = output.find("[Console] 世界已开始");
    EXPECT_NE(loading, std::string::npos) << output;
    // Fatal, because the order checks below need real positions, not npos.
    ASSERT_NE(pack, std::string::npos) << output;
    ASSERT_NE(updated, std::string::npos) << output;
    ASSERT_NE(world, std::string::npos) << output;
    EXPECT_LT(pack, updated);
    EXPECT_LT(updated, world);
    EXPECT_EQ(output.find("[Exception]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[Warning]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[Error]"), std::string::npos) << output;
}

TEST_F(ClientLaunch, TwoClientsOnOnePersistentFolderBothEnterTheWorld) {
    const fs::path other = temp.path() / "other";
    // The port returned is not needed, as no viewer connects here.
    CopyContent(other);
    const std::string persistent = (temp.path() / "p").string();
    fs::create_directories(temp.path() / "a");
    fs::create_directories(temp.path() / "b");
    Child first(LUNVAR_CLIENT,
                {"--frames", "120", "--dt", "0.1", "--data", data.string(), "--persistent-data", persistent},
                temp.path() / "a");
    Child second(
        LUNVAR_CLIENT,
        {"--frames", "120", "--dt", "0.1", "--data", other.string(), "--persistent-data", persistent},
        temp.path() / "b");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(second.started());
    EXPECT_EQ(first.Wait(), 0) << first.Output();
    EXPECT_EQ(second.Wait(), 0) << second.Output();
    for (const Child* client : {&first, &second}) {
        const std::string output = client->Output();
        EXPECT_NE(output.find("[Console] 是否需要更新代码 True\n"), std::string::npos) << output;
        EXPECT_NE(output.find("[Console] 世界已开始"), std::string::npos) << output;
        EXPECT_EQ(output.find("[Exception]"), std::string::npos) << output;
    }
}

TEST_F(ClientLaunch, RemoteViewerReadsTheWorldsRecordFromTheRunningClient) {
    const std::string address = "127.0.0.1:" + std::to_string(port);

    // No --frames here: the client has to stay up while the viewer asks, and Stop ends it.
    Child client(LUNVAR_CLIENT, {"--data", data.string(), "--persistent-data", (temp.path() / "p").string()},
                 temp.path());
    ASSERT_TRUE(client.started());
    // The launch takes a few seconds of real time (the splash alone three).
    std::string records;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int run = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const fs::path folder = temp.path() / ("viewer-" + std::to_string(run++));
        fs::create_directories(folder);
        Child list(LUNVAR_REMOTE_VIEWER, {"--key", key, address, "list"}, folder);
        if (list.Wait(30s) == 0) {
            // "current archive: N" or the like: the first number in the answer.
            const std::string answer = ReadFile(folder / "out.txt");
            const auto digit = answer.find_first_of("0123456789");
            if (digit != std::string::npos) {
                // stoi stops at the first character that is not a digit, so "3\n" becomes "3".
                const std::string archive = std::to_string(std::stoi(answer.substr(digit)));
                // Reuses the folder and so overwrites out.txt, whose earlier text is already held
                // in answer.
                Child range(LUNVAR_REMOTE_VIEWER, {"--key", key, address, "range", archive, "0", "200"},
                            folder);
                if (range.Wait(30s) == 0) {
                    records = ReadFile(folder / "out.txt");
                    if (records.find("世界已开始") != std::string::npos) break;
                }
            }
        }
        std::this_thread::sleep_for(250ms);
    }
    client.Stop();
    // The client has to turn SIGTERM into a normal exit; dying from it would give 128 + 15 = 143.
    EXPECT_EQ(client.Wait(), 0) << client.Output();
    EXPECT_NE(records.find("世界已开始"), std::string::npos) << records << client.Output();
    EXPECT_NE(records.find("是否需要更新代码 True"), std::string::npos) << records;
}

}  // namespace
