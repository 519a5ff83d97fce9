/*
 * Compares Sha256 with known digests, hashing each text both in one call and through repeated
 * Update calls ended by Final.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/packages/Checksums.h"

namespace {

using packages::Sha256;
using packages::ToHex;

// The published test vectors, whole and in uneven pieces (the downloader feeds what the network gives).
TEST(Sha256, KnownVectorsWholeAndInPieces) {
    const std::string million(1000000, 'a');
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [text, expected] : cases) {
        // Cut to 16 characters, or a failure would print the million-letter text.
        SCOPED_TRACE(text.substr(0, 16));
        EXPECT_EQ(ToHex(Sha256::Of(text)), expected);
        Sha256 pieces;
        // The step runs 1, 4, 13, 40, 121, 364, 93 and so on, so pieces end at changing places
        // within a hash block. The empty text never enters the loop, which tests Final without any
        // Update.
        for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step * 3 % 1000 + 1)
            pieces.Update(std::string_view(text).substr(at, step));
        EXPECT_EQ(ToHex(pieces.Final()), expected);
        // Final starts afresh.
        EXPECT_EQ(ToHex(pieces.Final()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    }
}

}  // namespace
