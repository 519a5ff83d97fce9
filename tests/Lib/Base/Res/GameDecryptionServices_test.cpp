/*
 * Checks that GameDecryptionServices opens a stored bundle through a BundleStream, verifies its
 * contents and hands the open stream back to the caller. Store writes a real serialized bundle
 * scrambled with a chosen key and returns the file info that the load calls take. Content that is
 * refused yields a null bundle with a stream, while a file that cannot be opened throws and leaves
 * the stream null. The asynchronous form follows the same rules but needs frames to be pumped
 * before its request is done.
 */
#include "Lib/Base/Res/GameDecryptionServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Lib/Base/Res/BundleStream.h"
#include "platform/engine/Exceptions.h"
#include "platform/packages/BundleContainer.h"
#include "platform/packages/BundleScramble.h"
#include "platform/packages/Checksums.h"
#include "support/EngineFixture.h"
#include "support/FramePump.h"

namespace {

namespace fs = std::filesystem;
using packages::AssetKind;
using packages::DecryptFileInfo;

// Names the entry in the bundle and is used again to look it up after loading.
const char* const kAddress = "Assets/Bundles/code/Hotfix.dll.bytes";

std::string BundleBytes() {
    packages::BundleWriter writer;
    // The explicit length of 10 keeps the zero byte in the middle (4 + 1 + 5). Without it the
    // string would stop at "code" and the test would not show that binary content survives.
    EXPECT_TRUE(writer.AddEntry(kAddress, AssetKind::TextAsset, std::string("code\0bytes", 10)));
    // More than one managed buffer's worth.
    EXPECT_TRUE(writer.AddEntry("Assets/Bundles/big.bytes", AssetKind::TextAsset, std::string(5000, 'z')));
    return writer.Serialize();
}

// Uses the engine fixture because the asynchronous load makes progress only as frames run.
class GameDecryptionServicesTest : public lunvar::test::EngineTest {
protected:
    // The bundle stored as the builder stores it, scrambled with key.
    DecryptFileInfo Store(const std::string& name, std::uint8_t key = BundleStream::KEY) {
        // Two copies are kept: the stored one is scrambled in place, and the plain one is needed
        // afterwards for the checksum.
        const std::string plain = BundleBytes();
        std::string stored = plain;
        packages::ScrambleBytes(std::span(reinterpret_cast<std::uint8_t*>(stored.data()), stored.size()),
                                key);
        const fs::path path = temp.path() / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is given out.
        std::ofstream(path, std::ios::binary) << stored;
        // The checksum is taken over the plain bytes, so a load has to unscramble before it
        // compares.
        return DecryptFileInfo{"code_hotfix", path.string(), packages::Crc32(plain)};
    }

    GameDecryptionServices services;
};

TEST_F(GameDecryptionServicesTest, LoadsAScrambledBundleAndHandsTheStreamBack) {
    const DecryptFileInfo info = Store("code_hotfix_0123456789abcdef.bundle");
    std::unique_ptr<engine::Stream> stream;
    const auto bundle = services.LoadBundle(info, stream);
    ASSERT_NE(bundle, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_NE(dynamic_cast<BundleStream*>(stream.get()), nullptr);
    // The load has read the file to its end through this same stream, not through a second one of
    // its own.
    EXPECT_EQ(stream->Position(), stream->Length());
    const auto code = bundle->GetAssetBytes(kAddress);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(std::string(code->bytes.begin(), code->bytes.end()), std::string("code\0bytes", 10));

    // The handed-back stream lets another load read the same file while the manager holds it.
    std::unique_ptr<engine::Stream> second;
    // Works while the first stream is still open, so the file must be opened in a way that shares
    // reading.
    EXPECT_NE(services.LoadBundle(info, second), nullptr);
}

TEST_F(GameDecryptionServicesTest, RefusedBytesGiveNoBundleButTheStreamIsStillHandedBack) {
    struct Case {
        const char* name;
        std::uint8_t key;
        bool wrongCrc;
    };
    // XOR with a non-zero value always gives a key other than KEY, and key 0 stores the bytes
    // unchanged. In both cases the checksum is right for the plain bytes but the unscrambled
    // result is wrong. The third case has good bytes and a wrong expected checksum.
    for (const Case c : {Case{"another key", static_cast<std::uint8_t>(BundleStream::KEY ^ 0x81), false},
                         Case{"not scrambled", 0, false}, Case{"CRC mismatch", BundleStream::KEY, true}}) {
        SCOPED_TRACE(c.name);
        DecryptFileInfo info = Store(std::string(c.name) + ".bundle", c.key);
        // Flips a single bit, which is enough to make the expected checksum differ.
        if (c.wrongCrc) info.fileLoadCRC ^= 0x10;
        std::unique_ptr<engine::Stream> stream;
        EXPECT_EQ(services.LoadBundle(info, stream), nullptr);
        // The caller gets the stream even without a bundle, and so holds the open file and has to
        // release it.
        EXPECT_NE(stream, nullptr);
        std::unique_ptr<engine::Stream> asyncStream;
        const auto request = services.LoadBundleAsync(info, asyncStream);
        // The stream is set as soon as the call returns, before the request is done. The refusal
        // shows up later, as a null bundle with an error text.
        ASSERT_NE(asyncStream, nullptr);
        ASSERT_TRUE(lunvar::test::PumpUntil([&] { return request->isDone(); }));
        EXPECT_EQ(request->assetBundle(), nullptr);
        EXPECT_FALSE(request->error().empty());
    }
}

TEST_F(GameDecryptionServicesTest, AMissingFileThrowsAndHandsBackNoStream) {
    // The checksum of 0 plays no part, since opening the file fails before there are bytes to
    // check.
    DecryptFileInfo info{"code_hotfix", (temp.path() / "gone.bundle").string(), 0};
    std::unique_ptr<engine::Stream> stream;
    EXPECT_THROW(services.LoadBundle(info, stream), engine::FileNotFoundException);
    EXPECT_EQ(stream, nullptr);
    EXPECT_THROW(services.LoadBundleAsync(info, stream), engine::FileNotFoundException);
    EXPECT_EQ(stream, nullptr);
    // A folder instead of a file gives a different exception from a missing path, and the stream
    // stays null here too.
    info.fileLoadPath = temp.path().string();
    EXPECT_THROW(services.LoadBundle(info, stream), engine::UnauthorizedAccessException);
    EXPECT_EQ(stream, nullptr);
}

TEST_F(GameDecryptionServicesTest, AsyncLoadEndsInAnUpdateStageWithTheBundle) {
    const DecryptFileInfo info = Store("code_hotfix_async.bundle");
    std::unique_ptr<engine::Stream> stream;
    const auto request = services.LoadBundleAsync(info, stream);
    ASSERT_NE(stream, nullptr);
    // Not done directly after the call, even for a small local file. Callers must let frames run
    // before they read the bundle.
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(lunvar::test::PumpUntil([&] { return request->isDone(); }));
    ASSERT_NE(request->assetBundle(), nullptr) << request->error();
    EXPECT_NE(request->assetBundle()->Find(kAddress), nullptr);
}

}  // namespace
