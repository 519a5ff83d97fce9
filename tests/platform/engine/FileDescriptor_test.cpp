/*
 * Checks that a descriptor owner closes its file once and no more through moves, Reset, Close and
 * Release, by asking the kernel whether the raw number is still open.
 */
#include "platform/engine/FileDescriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace {

using engine::FileDescriptor;

// fcntl with F_GETFD fails on a number that is not open, so this probes the descriptor without
// changing it.
bool IsOpenInProcess(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(FileDescriptor, ClosesWhatItOwnsExactlyOnce) {
    int raw = -1;
    {
        FileDescriptor fd(OpenNull());
        raw = fd.Get();
        ASSERT_TRUE(fd);
        FileDescriptor moved(std::move(fd));
        EXPECT_FALSE(fd.IsOpen());
        EXPECT_EQ(moved.Get(), raw);
        FileDescriptor assigned;
        // Ownership has now passed through three objects, and the file must remain open until the
        // block ends.
        assigned = std::move(moved);
        EXPECT_TRUE(IsOpenInProcess(raw));
    }
    EXPECT_FALSE(IsOpenInProcess(raw));

    FileDescriptor fd(OpenNull());
    const int first = fd.Get();
    fd.Reset(OpenNull());
    EXPECT_FALSE(IsOpenInProcess(first));
    const int second = fd.Get();
    EXPECT_TRUE(fd.Close());
    EXPECT_FALSE(IsOpenInProcess(second));
    EXPECT_TRUE(fd.Close());  // nothing held: nothing closed again

    FileDescriptor released(OpenNull());
    // Release hands the open descriptor to the caller, who then has to close it.
    const int kept = released.Release();
    EXPECT_FALSE(released);
    EXPECT_TRUE(IsOpenInProcess(kept));
    ::close(kept);

    // Negative numbers are all treated as holding nothing and read back as -1.
    EXPECT_EQ(FileDescriptor(-5).Get(), -1);
}

}  // namespace
