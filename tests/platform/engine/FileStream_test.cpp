/*
 * Tests a file stream against real files in a temporary folder: open modes, error kinds,
 * positions, sharing and read paths. Slurp and Put go around the stream, so its effects are judged
 * by what is on disk. InChild forks for checks that need another process or another user, and
 * passes the outcome back as an exit code. A derived stream finally shows that the public read
 * calls share one overridable primitive.
 */
#include "platform/engine/FileStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "support/EngineFixture.h"
#include "support/FileSizeLimit.h"

namespace {

using engine::FileAccess;
using engine::FileMode;
using engine::FileShare;
using engine::FileStream;
using engine::SeekOrigin;
namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A view that owns nothing, so the string must outlive it. A temporary built from a literal lasts
// until the end of the full expression, which is long enough for a direct Write call.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Runs body in a child process and gives its exit code (what the child saw, as the test defines it).
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // 98 means the body threw and 99 is the starting value. The child leaves through _exit,
        // which skips exit handlers, destructors and the stdio buffers copied from the parent.
        // Failed expectations inside the child would not reach the parent, so bodies report
        // through their return code.
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, which no body returns.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FileStreamTest : public ::testing::Test {
protected:
    lunvar::test::TempDir temp;
    fs::path File(const std::string& name) const { return temp.path() / name; }
};

// What each mode does to an existing file and to a missing one.
struct ModeCase {
    const char* name;
    FileMode mode;
    // Chosen to suit the mode, since some combinations are refused as arguments before the file is
    // touched.
    FileAccess access;
    // With "old content" in the file: the text afterwards, or nullptr when opening throws.
    const char* existingAfter;
    // The position right after opening: 11 for Append, the length of "old content", and 0 for the
    // others.
    int64_t existingPosition;
    // Without a file: whether it is created (else FileNotFoundException).
    bool createsMissing;
};

TEST_F(FileStreamTest, ModesOnExistingAndMissingFiles) {
    // CreateNew is the one case that fails on an existing file, while Open and Truncate are the
    // ones that fail on a missing file.
    const ModeCase cases[] = {
        {"CreateNew", FileMode::CreateNew, FileAccess::Write, nullptr, 0, true},
        {"Create", FileMode::Create, FileAccess::Write, "", 0, true},
        {"Open", FileMode::Open, FileAccess::Read, "old content", 0, false},
        {"OpenOrCreate", FileMode::OpenOrCreate, FileAccess::ReadWrite, "old content", 0, true},
        {"Truncate", FileMode::Truncate, FileAccess::ReadWrite, "", 0, false},
        {"Append", FileMode::Append, FileAccess::Write, "old content", 11, true},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path existing = File(std::string(c.name) + "-existing");
        Put(existing, "old content");
        if (c.existingAfter == nullptr) {
            EXPECT_THROW(FileStream(existing.string(), c.mode, c.access, FileShare::Read),
                         engine::IOException);
            // A refused open must leave the old text as it was.
            EXPECT_EQ(Slurp(existing), "old content");
        } else {
            FileStream stream(existing.string(), c.mode, c.access, FileShare::Read);
            EXPECT_EQ(stream.Position(), c.existingPosition);
            // Read while the stream is still open, so truncation has to happen on opening and not
            // on the first write or on close.
            EXPECT_EQ(Slurp(existing), c.existingAfter);
        }
        const fs::path missing = File(std::string(c.name) + "-missing");
        if (c.createsMissing) {
            FileStream stream(missing.string(), c.mode, c.access, FileShare::Read);
            EXPECT_TRUE(fs::exists(missing));
            EXPECT_EQ(stream.Length(), 0);
        } else {
            EXPECT_THROW(FileStream(missing.string(), c.mode, c.access, FileShare::Read),
                         engine::FileNotFoundException);
            // The failed open must not leave an empty file behind.
            EXPECT_FALSE(fs::exists(missing));
        }
    }
}

TEST_F(FileStreamTest, OpenErrorsCarryThePathInTheUsualMessages) {
    const std::string missing = File("none.bin").string();
    try {
        FileStream stream(missing, FileMode::Open, FileAccess::Read, FileShare::Read);
        FAIL() << "opened a missing file";
    } catch (const engine::FileNotFoundException& e) {
        EXPECT_EQ(std::string(e.what()), "Could not find file '" + missing + "'.");
    }
    const std::string folder = temp.path().string();
    try {
        // A folder exists, so this is reported as denied access rather than as a missing file.
        FileStream stream(folder, FileMode::Open, FileAccess::Read, FileShare::Read);
        FAIL() << "opened a folder";
    } catch (const engine::UnauthorizedAccessException& e) {
        EXPECT_EQ(std::string(e.what()), "Access to the path '" + folder + "' is denied.");
    }
    // A file where a folder should be.
    Put(File("plain"), "x");
    // A path that runs through a plain file counts as not found, the same as a missing name.
    EXPECT_THROW(FileStream(File("plain/inner").string(), FileMode::Open, FileAccess::Read, FileShare::Read),
                 engine::FileNotFoundException);
}

TEST_F(FileStreamTest, PermissionDeniedIsUnauthorizedAccess) {
    // Mode 0600 limits the file to its owner, while 0755 on the folder lets other users pass
    // through it, so the refusal comes from the file itself.
    const fs::path secret = File("secret.bin");
    Put(secret, "hidden");
    ::chmod(secret.c_str(), 0600);
    ::chmod(temp.path().c_str(), 0755);
    // The tests may run as root, whom permissions do not stop: the child drops to an ordinary user.
    const int code = InChild([&] {
        // The identity is dropped in the child because root cannot be regained afterwards. Code 2
        // means the drop failed, 1 that the file opened, and 0 that it was refused.
        if (::geteuid() == 0 && ::setuid(65534) != 0) return 2;
        try {
            FileStream stream(secret.string(), FileMode::Open, FileAccess::Read, FileShare::Read);
        } catch (const engine::UnauthorizedAccessException&) {
            return 0;
        }
        return 1;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(FileStreamTest, RefusedArgumentsAtOpen) {
    const std::string path = File("a.bin").string();
    EXPECT_THROW(FileStream("", FileMode::OpenOrCreate, FileAccess::ReadWrite, FileShare::Read),
                 engine::ArgumentException);
    // The explicit length of 3 keeps the zero byte inside the string; built from the bare literal
    // it would end after "a".
    EXPECT_THROW(
        FileStream(std::string("a\0b", 3), FileMode::OpenOrCreate, FileAccess::ReadWrite, FileShare::Read),
        engine::ArgumentException);
    // These modes create, empty or extend a file, so they are refused with read access alone.
    for (const FileMode mode :
         {FileMode::CreateNew, FileMode::Create, FileMode::Truncate, FileMode::Append}) {
        EXPECT_THROW(FileStream(path, mode, FileAccess::Read, FileShare::Read), engine::ArgumentException);
    }
    // Append takes write access but not reading as well.
    EXPECT_THROW(FileStream(path, FileMode::Append, FileAccess::ReadWrite, FileShare::Read),
                 engine::ArgumentException);
    // The arguments are checked before anything is opened, so not even the creating modes leave a
    // file.
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(FileStreamTest, WriteReadSeekAndLengthAgree) {
    // A name with non-ASCII text and a control character.
    const fs::path path = File("包裹\x01数据.bin");
    FileStream stream(path.string(), FileMode::Create, FileAccess::ReadWrite, FileShare::None);
    stream.Write(Bytes("0123456789"));
    EXPECT_EQ(stream.Length(), 10);
    EXPECT_EQ(stream.Position(), 10);
    // Four back from the end of ten bytes is 6. Six bytes are then asked for but four remain, so
    // "6789" lands at indexes 2 to 5 and the neighbours at 0 and 6 stay zero.
    EXPECT_EQ(stream.Seek(-4, SeekOrigin::End), 6);
    std::array<std::uint8_t, 8> out{};
    EXPECT_EQ(stream.Read(out, 2, 6), 4);
    EXPECT_EQ(std::string(out.begin() + 2, out.begin() + 6), "6789");
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[6], 0);
    // At the end of the file a read gives 0 rather than throwing.
    EXPECT_EQ(stream.Read(out, 0, 8), 0);
    // The position is 10 after reading to the end, and three back is 7, where the byte is '7'.
    EXPECT_EQ(stream.Seek(-3, SeekOrigin::Current), 7);
    EXPECT_EQ(stream.ReadByte(), '7');
    // Moving past the end is allowed; reading there gives -1.
    stream.Position(100);
    EXPECT_EQ(stream.ReadByte(), -1);
    // A seek to before the start is refused and leaves the position at 100. Setting a negative
    // position directly raises a different exception.
    EXPECT_THROW(stream.Seek(-1, SeekOrigin::Begin), engine::IOException);
    EXPECT_EQ(stream.Position(), 100);
    EXPECT_THROW(stream.Position(-1), engine::ArgumentOutOfRangeException);
    // Cutting the file to four bytes also pulls the position back from 100 to the new end.
    stream.SetLength(4);
    EXPECT_EQ(stream.Position(), 4);
    stream.Flush();
    EXPECT_EQ(Slurp(path), "0123");
}

TEST_F(FileStreamTest, AppendStaysPastTheOldEnd) {
    const fs::path path = File("log.txt");
    Put(path, "head");
    FileStream stream(path.string(), FileMode::Append, FileAccess::Write, FileShare::Read);
    // The old end, 4 here, is the lower limit for seeking, so the existing text cannot be
    // overwritten through this stream.
    EXPECT_THROW(stream.Seek(0, SeekOrigin::Begin), engine::IOException);
    stream.Write(Bytes("+tail"));
    EXPECT_EQ(Slurp(path), "head+tail");
}

// Refused read arguments, each with the exception kind the stream documents; nothing is read.
TEST_F(FileStreamTest, RefusedReadArgumentsReadNothing) {
    Put(File("data.bin"), "abcdef");
    FileStream stream(File("data.bin").string(), FileMode::Open, FileAccess::Read, FileShare::Read);
    // Filled with a marker value so that any byte written by a refused read would show.
    std::vector<std::uint8_t> array(4, 0xEE);
    std::vector<std::uint8_t> none;
    // Wrapped in functions so that each call runs inside its own check. With an array of 4, the
    // last three are 3 + 2 = 5, an offset of 5 with no bytes, and two values whose 32-bit sum
    // would overflow, so a plain addition could not catch it.
    const std::function<void()> cases[] = {
        [&] { stream.Read(none, 0, 0); },   [&] { stream.Read(array, -1, 1); },
        [&] { stream.Read(array, 0, -1); }, [&] { stream.Read(array, 3, 2); },
        [&] { stream.Read(array, 5, 0); },  [&] { stream.Read(array, 2147483647, 2147483647); },
    };
    EXPECT_THROW(cases[0](), engine::ArgumentNullException);
    EXPECT_THROW(cases[1](), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(cases[2](), engine::ArgumentOutOfRangeException);
    for (int i = 3; i < 6; ++i) {
        // Handlers are tried in order, so the out-of-range one has to stand first to be told apart
        // from the plain ArgumentException that is expected.
        try {
            cases[i]();
            ADD_FAILURE() << "case " << i << " was accepted";
        } catch (const engine::ArgumentOutOfRangeException&) {
            ADD_FAILURE() << "case " << i << " is a range past the array, not a negative argument";
        } catch (const engine::ArgumentException&) {
        }
    }
    EXPECT_EQ(array, std::vector<std::uint8_t>(4, 0xEE));
    EXPECT_EQ(stream.Position(), 0);
    // Writing to a stream opened for reading is refused as unsupported, not as a bad argument.
    EXPECT_THROW(stream.Write(Bytes("x")), engine::NotSupportedException);
}

TEST_F(FileStreamTest, ClosedStreamRefusesUse) {
    FileStream stream(File("c.bin").string(), FileMode::Create, FileAccess::ReadWrite, FileShare::Read);
    stream.Close();
    // Closing twice is allowed, whereas using the stream after that throws.
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_THROW(stream.Length(), engine::ObjectDisposedException);
    EXPECT_THROW(stream.ReadByte(), engine::ObjectDisposedException);
    EXPECT_THROW(stream.Write(Bytes("x")), engine::ObjectDisposedException);
}

TEST_F(FileStreamTest, SharingBetweenStreamsOfThisProcessAndAnother) {
    const std::string path = File("shared.bin").string();
    Put(path, "bytes");
    {
        // Sharing None shuts out later opens, even one that just wants to read and would itself
        // share.
        FileStream alone(path, FileMode::Open, FileAccess::ReadWrite, FileShare::None);
        EXPECT_THROW(FileStream(path, FileMode::Open, FileAccess::Read, FileShare::Read),
                     engine::IOException);
        // Another process is held off the same way, and its Create does not empty the file.
        EXPECT_EQ(InChild([&] {
                      try {
                          FileStream other(path, FileMode::Create, FileAccess::Write, FileShare::ReadWrite);
                      } catch (const engine::IOException&) {
                          return 0;
                      }
                      return 1;
                  }),
                  0);
        // Create would empty the file, so the sharing conflict has to be found before truncation;
        // the five bytes prove that it was.
        EXPECT_EQ(alone.Length(), 5);
    }
    // The exclusive stream went away with its block, so readers that allow each other can now open
    // together.
    FileStream reader(path, FileMode::Open, FileAccess::Read, FileShare::Read);
    FileStream second(path, FileMode::Open, FileAccess::Read, FileShare::ReadWrite);
    // Asking for exclusive use fails while other streams hold the file, although those would share
    // it with readers.
    EXPECT_THROW(FileStream(path, FileMode::Open, FileAccess::ReadWrite, FileShare::None),
                 engine::IOException);
    EXPECT_EQ(InChild([&] {
                  FileStream other(path, FileMode::Open, FileAccess::Read, FileShare::Read);
                  return other.Length() == 5 ? 0 : 1;
              }),
              0);
}

TEST_F(FileStreamTest, AWriteCutShortByAFullDiskIsReported) {
    const fs::path path = File("big.bin");
    FileStream stream(path.string(), FileMode::Create, FileAccess::Write, FileShare::None);
    const std::vector<std::uint8_t> bytes(8192, 0x41);
    // Half of the 8192 bytes fit under this limit, so the write can get partway. The caller must
    // see an exception naming the path instead of a silently shortened file.
    lunvar::test::FileSizeLimit limit(4096);
    try {
        stream.Write(bytes);
        FAIL() << "the write past the limit was not reported";
    } catch (const engine::IOException& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
}

// A stream whose lowest read primitive marks what it delivers: every public read path must pass there.
class MarkingStream : public FileStream {
public:
    using FileStream::FileStream;
    int calls = 0;

protected:
    // Flipping bit 0x20 swaps the case of ASCII letters, so 'a' (0x61) becomes 'A' (0x41). Just
    // the n delivered bytes are changed, and the rest of the buffer stays as it was.
    int32_t ReadCore(std::span<std::uint8_t> into) override {
        ++calls;
        const int32_t n = FileStream::ReadCore(into);
        for (int32_t i = 0; i < n; ++i) into[static_cast<std::size_t>(i)] ^= 0x20;
        return n;
    }
};

TEST_F(FileStreamTest, EveryReadPathGoesThroughTheReadPrimitive) {
    Put(File("m.bin"), "abcd");
    MarkingStream stream(File("m.bin").string(), FileMode::Open, FileAccess::Read, FileShare::Read);
    std::array<std::uint8_t, 2> two{};
    // Three public calls take 2, 1 and 1 bytes of "abcd". Upper case in each result shows that the
    // override was used, and a count of 3 shows that it ran once per call.
    EXPECT_EQ(stream.Read(two, 0, 2), 2);
    EXPECT_EQ(std::string(two.begin(), two.end()), "AB");
    EXPECT_EQ(stream.ReadByte(), 'C');
    std::array<std::uint8_t, 1> one{};
    EXPECT_EQ(stream.Read(std::span<std::uint8_t>(one)), 1);
    EXPECT_EQ(one[0], 'D');
    EXPECT_EQ(stream.calls, 3);
    // A read of nothing, or a refused one, never reaches it.
    EXPECT_EQ(stream.Read(two, 0, 0), 0);
    // Offset 1 plus 2 bytes passes the end of a two-byte array, so the check fails before the
    // primitive is called.
    EXPECT_THROW(stream.Read(two, 1, 2), engine::ArgumentException);
    EXPECT_EQ(stream.calls, 3);
}

}  // namespace
