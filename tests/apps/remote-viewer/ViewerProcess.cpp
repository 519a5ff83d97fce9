/*
 * Starts the viewer with posix_spawn, collects both output streams through pipes and turns its end
 * into a ViewerRun. Two threads drain the pipes while the calling thread runs frames and polls for
 * the exit, so a listener in this process can answer in the meantime. The results are gathered
 * only after the child has been reaped.
 */
#include "ViewerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>

#include "support/FramePump.h"

extern char** environ;

namespace viewer_test {

namespace {

// Collects everything up to end of file and then closes the descriptor, which it owns from the
// call on. An interrupted read is retried; any other error ends the text like end of file.
std::string ReadUntilClosed(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace

ViewerRun RunViewer(const std::vector<std::string>& args, std::optional<std::string> key) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // 18 is the length of "LUNVAR_REMOTE_KEY=", so only that exact variable is dropped and a
        // longer name with the same beginning is kept.
        if (std::strncmp(*e, "LUNVAR_REMOTE_KEY=", 18) != 0) env.emplace_back(*e);
    }
    if (key) env.push_back("LUNVAR_REMOTE_KEY=" + *key);
    std::vector<std::string> argv{LUNVAR_REMOTE_VIEWER};
    argv.insert(argv.end(), args.begin(), args.end());
    // The pointers refer to the strings' own storage, so neither vector may change until the
    // spawn. Both arrays need the closing null.
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> p;
        for (auto& t : texts) p.push_back(t.data());
        p.push_back(nullptr);
        return p;
    };
    auto argp = pointers(argv);
    auto envp = pointers(env);

    int out[2];
    int err[2];
    // Close-on-exec keeps the original pipe ends out of the child. The copies that dup2 makes as
    // descriptors 1 and 2 do not carry the flag and stay open there.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    // The parent's write ends are closed next, whether or not the spawn worked; while one stayed
    // open, the readers would never see end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    // Both pipes are read while the child runs, because a child that fills a pipe nobody drains
    // would block and never exit.
    auto outText = std::async(std::launch::async, ReadUntilClosed, out[0]);
    auto errText = std::async(std::launch::async, ReadUntilClosed, err[0]);

    int status = 0;
    // WNOHANG returns at once while the child is running, so frames continue between the polls.
    const bool ended = lunvar::test::PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                                               std::chrono::seconds(30));
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ViewerRun run;
    run.out = outText.get();
    run.err = errText.get();
    // A viewer ended by a signal also gives -1, since it has no exit status of its own.
    run.exitCode = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace viewer_test
