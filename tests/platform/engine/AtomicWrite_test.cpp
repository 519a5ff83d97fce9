/*
 * Checks that WriteFileAtomically replaces a file as a whole or leaves it as it was. Each test
 * writes into its own temporary folder, reads the target back with Read, and lists the folder with
 * Names so that a leftover temporary file shows up. The cases cover plain replacement, a failure
 * at each of three steps (create, write, rename), and two processes writing one target at once.
 */
#include "platform/engine/AtomicWrite.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/FileSizeLimit.h"

namespace {

using engine::WriteFileAtomically;
namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicWriteTest : public ::testing::Test {
protected:
    lunvar::test::TempDir temp;
};

TEST_F(AtomicWriteTest, ReplacesTheWholeFileAndLeavesNoTemporary) {
    // A name with a control character and non-ASCII text; content with NUL bytes.
    const fs::path target = temp.path() / "设置\n\t.json";
    // The length is given because a plain C string would end at the NUL: 5 + 1 + 10 = 16 bytes.
    const std::string first("first\0with a NUL", 16);
    ASSERT_TRUE(WriteFileAtomically(target, first));
    EXPECT_EQ(Read(target), first);
    std::string error = "untouched";
    ASSERT_TRUE(WriteFileAtomically(target, "二", &error));
    EXPECT_EQ(Read(target), "二");
    // Success does not touch the error string.
    EXPECT_EQ(error, "untouched");
    ASSERT_TRUE(WriteFileAtomically(target, ""));
    EXPECT_EQ(Read(target), "");
    EXPECT_EQ(Names(temp.path()), std::vector<std::string>{"设置\n\t.json"});
}

using lunvar::test::FileSizeLimit;

TEST_F(AtomicWriteTest, AFailedStepLeavesTheOldFileAndNoTemporary) {
    const fs::path target = temp.path() / "cache.bin";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    std::string error;

    // A write cut short, as by a full disk.
    {
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(WriteFileAtomically(target, std::string(64 * 1024, 'x'), &error));
    }
    // The temporary file is named after the target plus a suffix, so only the start of the message
    // is compared.
    EXPECT_EQ(error.rfind("cannot write " + target.string() + ".tmp-", 0), 0u) << error;
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(temp.path()), std::vector<std::string>{"cache.bin"});

    // The folder does not exist: nothing is created.
    const fs::path missing = temp.path() / "missing" / "file";
    EXPECT_FALSE(WriteFileAtomically(missing, "x", &error));
    EXPECT_EQ(error.rfind("cannot create ", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    // The rename fails: a folder with content stands at the target.
    const fs::path occupied = temp.path() / "occupied";
    // A rename cannot put a file over a directory. By then the temporary file is already written,
    // so this also checks its removal.
    fs::create_directories(occupied / "inside");
    EXPECT_FALSE(WriteFileAtomically(occupied, "x", &error));
    EXPECT_EQ(error.rfind("cannot replace " + occupied.string() + ": ", 0), 0u) << error;
    EXPECT_TRUE(fs::is_directory(occupied / "inside"));
    EXPECT_EQ(Names(temp.path()), (std::vector<std::string>{"cache.bin", "occupied"}));
}

TEST_F(AtomicWriteTest, ReadersSeeOneWholeVersionWhileAnotherProcessWrites) {
    const fs::path target = temp.path() / "shared.json";
    // The two versions differ in letter and length, so a mix of them or a shortened copy equals
    // neither and counts as torn.
    const std::string mine(100 * 1024, 'a');
    const std::string theirs(50 * 1024, 'b');
    ASSERT_TRUE(WriteFileAtomically(target, mine));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = true;
        // The call stands before && so that all 200 writes run even after one has failed. The
        // child then leaves through _exit, which skips the parent's test teardown and exit
        // handlers.
        for (int i = 0; i < 200; ++i) ok = WriteFileAtomically(target, theirs) && ok;
        ::_exit(ok ? 0 : 1);
    }
    int torn = 0;
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(WriteFileAtomically(target, mine));
        const std::string seen = Read(target);
        if (seen != mine && seen != theirs) ++torn;
    }
    int status = 0;
    // Waiting for the child comes before listing the folder, as a temporary file of a running
    // child could still be there.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(Names(temp.path()), std::vector<std::string>{"shared.json"});
}

}  // namespace
