/*
 * Starts an Xvfb child and reads its chosen display number from a pipe. Each failure handled in
 * the constructor leaves its reason in _why and _name empty, which is what ok() tests.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace lunvar::test {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

}  // namespace

bool VirtualDisplay::Installed() {
    return ::access(kXvfb, X_OK) == 0;
}

VirtualDisplay::VirtualDisplay() {
    if (!Installed()) {
        _why = std::string(kXvfb) + " is not installed (Debian package xvfb)";
        return;
    }
    int ready[2];
    if (::pipe(ready) != 0) {
        _why = "pipe failed";
        return;
    }
    // The pipe has no close-on-exec flag, so the write end stays open in Xvfb under this same
    // number.
    const std::string fd = std::to_string(ready[1]);
    _pid = ::fork();
    if (_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(ready[0]);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        // -displayfd: the server takes the first free display number and writes it here once it listens.
        ::execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    if (_pid < 0) {
        ::close(ready[0]);
        _why = "fork failed";
        return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{ready[0], POLLIN, 0};
        if (::poll(&p, 1, 100) < 0 && errno != EINTR) break;
        // A hang-up counts too: the parent has closed its write end, so if the child dies the read
        // returns 0 and the wait ends early.
        if ((p.revents & (POLLIN | POLLHUP)) == 0) continue;
        char c = 0;
        const ssize_t n = ::read(ready[0], &c, 1);
        // Digits arrive one at a time up to the newline: "42\n" gives ":42".
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    ::close(ready[0]);
    if (number.empty()) {
        _why = "Xvfb did not start";
        return;
    }
    _name = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    // Also reaps a child whose start failed, since _pid stays set then.
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    ::waitpid(_pid, nullptr, 0);
}

}  // namespace lunvar::test
