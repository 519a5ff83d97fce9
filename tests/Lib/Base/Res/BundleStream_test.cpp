/*
 * Checks that BundleStream reads a scrambled file as its plain bytes while keeping the position,
 * length, argument and sharing rules of a file stream. Test data is made by Plain, scrambled and
 * written to a temporary folder by Stored, then opened through the stream and compared with the
 * plain bytes. The reads cover a short file, block-edge sizes, arbitrary positions and a base
 * class reference. Refused arguments and refused opens must throw, and refused reads must leave
 * the buffer and position as they were.
 */
#include "Lib/Base/Res/BundleStream.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "platform/packages/BundleScramble.h"
#include "support/EngineFixture.h"

namespace {

using engine::FileAccess;
using engine::FileMode;
using engine::FileShare;
namespace fs = std::filesystem;

// Every byte value, then some text, so that a key that leaves a value alone would show.
std::vector<std::uint8_t> Plain(std::size_t size) {
    // Because 7 is odd, i * 7 runs through all 256 byte values once in the first 256 places. The i
    // / 256 term shifts the next block by one, so place 0 holds 0 and place 256 holds 1, and data
    // taken from the wrong block does not match.
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return bytes;
}

// Works on its own copy, so the caller keeps the plain bytes for comparison. Applying it twice
// with the same key gives the input back, which the whole-file test checks.
std::vector<std::uint8_t> Scrambled(std::vector<std::uint8_t> bytes) {
    packages::ScrambleBytes(bytes, BundleStream::KEY);
    return bytes;
}

// Replaces a file that already exists. The writer closes when the function returns, so the bytes
// are in the file before a stream opens it.
void Put(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class BundleStreamTest : public ::testing::Test {
protected:
    lunvar::test::TempDir temp;

    // A stored (scrambled) file of the given plain bytes.
    std::string Stored(const std::vector<std::uint8_t>& plain, const std::string& name = "stored.bundle") {
        // With the default name, a second call in the same test overwrites the first file. The
        // size loop relies on this and has closed its stream by the time the next pass writes.
        const fs::path path = temp.path() / name;
        Put(path, Scrambled(plain));
        return path.string();
    }
    static BundleStream Open(const std::string& path) {
        return BundleStream(path, FileMode::Open, FileAccess::Read, FileShare::Read);
    }
};

TEST_F(BundleStreamTest, TheKeyIsTheBuildSetting) {
    // Checked at compile time, so a key that differs from the build setting stops the build of
    // this test.
    static_assert(BundleStream::KEY == packages::kBundleScrambleKey);
    // A key of 0 would store bundles in the clear.
    EXPECT_NE(BundleStream::KEY, 0);
}

TEST_F(BundleStreamTest, AShortReadChangesOnlyTheDeliveredBytes) {
    const auto plain = Plain(30);
    BundleStream stream(Stored(plain), FileMode::Open, FileAccess::Read, FileShare::Read);
    std::vector<std::uint8_t> array(200, 0xC3);
    // Asks for 50 bytes from a file of 30. The 30 that exist land at 100 to 129, and the filler
    // 0xC3 must survive on both sides, including the 20 places asked for but not filled.
    EXPECT_EQ(stream.Read(array, 100, 50), 30);
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i >= 100 && i < 130) {
            EXPECT_EQ(array[i], plain[i - 100]) << "index " << i;
        } else {
            EXPECT_EQ(array[i], 0xC3) << "index " << i;
        }
    }
    // At the end: 0 delivered, nothing changed.
    const auto before = array;
    EXPECT_EQ(stream.Read(array, 0, 200), 0);
    EXPECT_EQ(array, before);
}

TEST_F(BundleStreamTest, ReadingTheStoredFileWholeGivesTheBundleBytes) {
    // Sizes around the unscramble loop's blocks.
    for (const std::size_t size : {0u, 1u, 63u, 64u, 65u, 1000u, 4096u, 100003u}) {
        SCOPED_TRACE(size);
        const auto plain = Plain(size);
        EXPECT_EQ(Scrambled(Scrambled(plain)), plain);
        auto stream = Open(Stored(plain));
        // Ten spare bytes leave room after the last data byte, so the loop ends because the stream
        // reports its end and not because the count has dropped to 0. For size 1000 the reads ask
        // for 1010 and then 10, and give 1000 and then 0.
        std::vector<std::uint8_t> read(size + 10, 0);
        std::size_t got = 0;
        for (;;) {
            const auto n = stream.Read(read, static_cast<int32_t>(got),
                                       static_cast<int32_t>(std::min<std::size_t>(1024, read.size() - got)));
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        read.resize(got);
        EXPECT_EQ(read, plain);
        EXPECT_EQ(stream.Length(), static_cast<int64_t>(size));
    }
}

TEST_F(BundleStreamTest, EveryReadPathUnscramblesFromAnyPosition) {
    const auto plain = Plain(300);
    auto stream = Open(Stored(plain));
    // The position carries over from call to call: the byte at 250, then 251 to 254 through the
    // span, then a jump to 10 for three bytes, which leaves 13 for the base class read.
    EXPECT_EQ(stream.Seek(250, engine::SeekOrigin::Begin), 250);
    EXPECT_EQ(stream.ReadByte(), plain[250]);
    std::array<std::uint8_t, 4> four{};
    EXPECT_EQ(stream.Read(std::span<std::uint8_t>(four)), 4);
    EXPECT_TRUE(std::equal(four.begin(), four.end(), plain.begin() + 251));
    stream.Position(10);
    // Fills places 1 to 3 of the array from file bytes 10 to 12, so the offset into the buffer and
    // the position in the file differ.
    EXPECT_EQ(stream.Read(four, 1, 3), 3);
    EXPECT_TRUE(std::equal(four.begin() + 1, four.end(), plain.begin() + 10));
    EXPECT_EQ(stream.Position(), 13);
    // Through the base class, as the engine's load reads it.
    engine::Stream& base = stream;
    EXPECT_EQ(base.Read(four, 0, 4), 4);
    EXPECT_TRUE(std::equal(four.begin(), four.end(), plain.begin() + 13));
}

TEST_F(BundleStreamTest, RefusedArgumentsUnscrambleNothing) {
    auto stream = Open(Stored(Plain(64)));
    std::vector<std::uint8_t> array(8, 0x11);
    std::vector<std::uint8_t> none;
    EXPECT_THROW(stream.Read(none, 0, 4), engine::ArgumentNullException);
    EXPECT_THROW(stream.Read(array, -1, 2), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(stream.Read(array, 0, -2), engine::ArgumentOutOfRangeException);
    // Offset 6 plus count 3 reaches 9 in an array of 8. Either number alone would be accepted;
    // their sum is refused.
    EXPECT_THROW(stream.Read(array, 6, 3), engine::ArgumentException);
    EXPECT_EQ(array, std::vector<std::uint8_t>(8, 0x11));
    EXPECT_EQ(stream.Position(), 0);
}

TEST_F(BundleStreamTest, OpensExactlyAsTheFileStream) {
    const std::string missing = (temp.path() / "missing.bundle").string();
    EXPECT_THROW(Open(missing), engine::FileNotFoundException);
    EXPECT_THROW(Open(temp.path().string()), engine::UnauthorizedAccessException);
    // Another reader may share the file; a stream that wants it alone may not.
    const std::string path = Stored(Plain(10));
    // Both streams stay open until the test ends, so the exclusive open below meets files already
    // in use.
    auto first = Open(path);
    auto second = Open(path);
    EXPECT_THROW(BundleStream(path, FileMode::Open, FileAccess::Read, FileShare::None), engine::IOException);
}

}  // namespace
