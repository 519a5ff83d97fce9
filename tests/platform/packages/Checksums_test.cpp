/*
 * Compares Crc32 and Sha256 with known results, both over a whole input and over the same input
 * fed in pieces, where the CRC is carried by passing the last result back in and the hash by its
 * object. The hex helpers, which the digest checks depend on, are tested in both directions.
 */
#include "platform/packages/Checksums.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using packages::Crc32;
using packages::FromHex;
using packages::Sha256;
using packages::ToHex;

struct Vector {
    std::string input;
    std::uint32_t crc;
    std::string sha256;
};

// Other tests pick the entries for "" and "abc" by index, so new ones belong at the end.
const Vector kVectors[] = {
    {"", 0x00000000u, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", 0x352441C2u, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"123456789", 0xCBF43926u, "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225"},
    {"The quick brown fox jumps over the lazy dog", 0x414FA339u,
     "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
    {std::string(1000000, 'a'), 0xDC25BFBCu,
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(ChecksumsTest, KnownVectorsWholeAndInChunks) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.input.substr(0, 20));
        EXPECT_EQ(Crc32(v.input), v.crc);
        EXPECT_EQ(ToHex(Sha256::Of(v.input)), v.sha256);
        // Chunks of uneven size, as a file read in buffers gives them.
        std::uint32_t crc = 0;
        Sha256 hash;
        // Chunks grow as 1, 4, 13, 40, 121, so they straddle the 64-byte blocks of SHA-256. The
        // position must advance by the old chunk before the chunk grows, or bytes would be
        // skipped.
        for (std::size_t at = 0, chunk = 1; at < v.input.size(); at += chunk, chunk = chunk * 3 + 1) {
            const std::string_view bytes = std::string_view(v.input).substr(at, chunk);
            crc = Crc32(bytes, crc);
            hash.Update(bytes);
        }
        EXPECT_EQ(crc, v.crc);
        EXPECT_EQ(ToHex(hash.Final()), v.sha256);
    }
}

TEST(ChecksumsTest, FinalStartsOverAndCopiesHashIndependently) {
    Sha256 hash;
    hash.Update("ab");
    Sha256 copy = hash;
    hash.Update("c");
    EXPECT_EQ(ToHex(hash.Final()), kVectors[1].sha256);
    EXPECT_EQ(ToHex(hash.Final()), kVectors[0].sha256);
    copy.Update("c");
    EXPECT_EQ(ToHex(copy.Final()), kVectors[1].sha256);
}

TEST(ChecksumsTest, HexBothWays) {
    const std::array<std::uint8_t, 4> bytes{0x00, 0x0f, 0xa5, 0xff};
    EXPECT_EQ(ToHex(bytes), "000fa5ff");
    EXPECT_EQ(FromHex<4>("000fa5ff"), bytes);
    EXPECT_EQ(FromHex<4>("000FA5FF"), bytes);
    EXPECT_EQ(ToHex(std::span<const std::uint8_t>()), "");

    // Five of these have the right length and fail on a character alone. The one with a NUL needs
    // its explicit length, or the view would stop after four characters.
    for (const std::string_view bad :
         std::initializer_list<std::string_view>{"000fa5f", "000fa5fff", "000fa5fg", "000fa5f ", " 00fa5ff",
                                                 "0x0fa5ff", std::string_view("000f\0a5f", 8), ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FromHex<4>(bad).has_value());
    }
}

}  // namespace
