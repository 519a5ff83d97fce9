#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

namespace lunvar::test {

// A file size limit for the scope's duration, as a full disk cuts a write short: the write past it fails
// with EFBIG instead of raising SIGXFSZ, which is ignored while the limit holds.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &_saved);
        _signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _saved;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _saved{};
    void (*_signal)(int) = SIG_DFL;
};

}  // namespace lunvar::test
