#include "platform/packages/AssetBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "platform/packages/BundleContainer.h"
#include "platform/packages/Checksums.h"
#include "support/EngineFixture.h"
#include "support/FramePump.h"

namespace {

using packages::AssetBundle;
using packages::AssetKind;
using packages::Crc32;

// A stream over bytes in memory that counts its reads and can fail: the double of the bundle stream.
class MemoryStream : public engine::Stream {
public:
    explicit MemoryStream(std::string bytes) : _bytes(std::move(bytes)) {}

    int reads = 0;
    // The read (1-based) that throws, 0 for none.
    int throwOnRead = 0;
    // A length larger than the bytes held: the stream then ends early.
    std::optional<int64_t> claimedLength;

    int32_t Read(std::span<std::uint8_t> array, int32_t offset, int32_t count) override {
        ++reads;
        if (reads == throwOnRead) throw engine::IOException("the disk went away");
        if (_position >= static_cast<int64_t>(_bytes.size())) return 0;
        const auto n =
            static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(_bytes.size()) - _position));
        std::memcpy(array.data() + offset, _bytes.data() + _position, static_cast<std::size_t>(n));
        _position += n;
        return n;
    }
    int64_t Length() const override { return claimedLength.value_or(static_cast<int64_t>(_bytes.size())); }
    int64_t Position() const override { return _position; }
    int64_t Seek(int64_t offset, engine::SeekOrigin origin) override {
        const int64_t base = origin == engine::SeekOrigin::Begin     ? 0
                             : origin == engine::SeekOrigin::Current ? _position
                                                                     : Length();
        if (base + offset < 0) throw engine::IOException("before the start");
        return _position = base + offset;
    }

private:
    std::string _bytes;
    int64_t _position = 0;
};

std::string SampleBundle() {
    packages::BundleWriter writer;
    EXPECT_TRUE(writer.AddEntry("Assets/Bundles/code/Hotfix.dll.bytes", AssetKind::TextAsset,
                                std::string("\x7f"
                                            "ELF\0\0code",
                                            10)));
    EXPECT_TRUE(writer.AddEntry("Assets/Bundles/世界/World.prefab", AssetKind::ObjectTemplate,
                                "{\"name\":\"World\"}"));
    EXPECT_TRUE(writer.AddEntry("Assets/Bundles/empty.txt", AssetKind::TextAsset, ""));
    return writer.Serialize();
}

// A bundle of about size bytes: one entry of filler.
std::string BundleOfSize(std::size_t size) {
    packages::BundleWriter writer;
    std::string filler(size, '\0');
    for (std::size_t i = 0; i < size; ++i) filler[i] = static_cast<char>(i * 131 % 251);
    EXPECT_TRUE(writer.AddEntry("Assets/big.bytes", AssetKind::TextAsset, std::move(filler)));
    return writer.Serialize();
}

std::string Text(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

class AssetBundleTest : public lunvar::test::EngineTest {};

TEST_F(AssetBundleTest, AssetBytesAreViewsIntoTheOneSharedBuffer) {
    const std::string file = SampleBundle();
    MemoryStream stream(file);
    std::string error;
    auto bundle = AssetBundle::LoadFromStream(stream, Crc32(file), 1024, &error);
    ASSERT_NE(bundle, nullptr) << error;
    ASSERT_EQ(bundle->entries().size(), 3u);
    EXPECT_EQ(Text(*bundle->bytes()), file);

    const auto code = bundle->GetAssetBytes("Assets/Bundles/code/Hotfix.dll.bytes");
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->kind, AssetKind::TextAsset);
    EXPECT_EQ(Text(code->bytes), std::string("\x7f"
                                             "ELF\0\0code",
                                             10));
    EXPECT_EQ(code->owner, bundle->bytes());
    const std::uint8_t* begin = bundle->bytes()->data();
    EXPECT_GE(code->bytes.data(), begin);
    EXPECT_LE(code->bytes.data() + code->bytes.size(), begin + bundle->bytes()->size());

    const auto world = bundle->GetAssetBytes("Assets/Bundles/世界/World.prefab");
    ASSERT_TRUE(world.has_value());
    EXPECT_EQ(world->kind, AssetKind::ObjectTemplate);
    EXPECT_EQ(Text(world->bytes), "{\"name\":\"World\"}");
    ASSERT_TRUE(bundle->GetAssetBytes("Assets/Bundles/empty.txt").has_value());
    EXPECT_TRUE(bundle->GetAssetBytes("Assets/Bundles/empty.txt")->bytes.empty());

    // Exact comparison: no case folding, no prefix match.
    EXPECT_EQ(bundle->Find("assets/bundles/empty.txt"), nullptr);
    EXPECT_EQ(bundle->Find("Assets/Bundles/empty"), nullptr);
    EXPECT_FALSE(bundle->GetAssetBytes("").has_value());
    ASSERT_NE(bundle->Find("Assets/Bundles/empty.txt"), nullptr);
    EXPECT_EQ(bundle->Find("Assets/Bundles/empty.txt")->address, "Assets/Bundles/empty.txt");

    // A view outlives the bundle object: it holds the buffer.
    const auto kept = *bundle->GetAssetBytes("Assets/Bundles/世界/World.prefab");
    const std::weak_ptr<AssetBundle> weak = bundle;
    bundle.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(Text(kept.bytes), "{\"name\":\"World\"}");
}

TEST_F(AssetBundleTest, ReadsFromThePositionToTheEndInPiecesOfTheBufferSize) {
    struct Case {
        std::size_t size;
        std::uint32_t buffer;
    };
    for (const Case c :
         {Case{5000, 1024}, Case{4096, 1024}, Case{3000, 0}, Case{3000, 1}, Case{3000, 1u << 30}}) {
        const std::string file = BundleOfSize(c.size);
        // Bytes before the position belong to something else.
        MemoryStream stream("junk" + file);
        stream.Seek(4, engine::SeekOrigin::Begin);
        std::string error;
        const auto bundle = AssetBundle::LoadFromStream(stream, Crc32(file), c.buffer, &error);
        ASSERT_NE(bundle, nullptr) << error;
        const std::size_t piece = c.buffer == 0 ? 1024 : c.buffer;
        EXPECT_EQ(static_cast<std::size_t>(stream.reads), (file.size() + piece - 1) / piece)
            << "size " << file.size() << ", buffer " << c.buffer;
        EXPECT_EQ(Text(bundle->GetAssetBytes("Assets/big.bytes")->bytes).size(), c.size);
    }
}

// Streams the load must refuse, each with a reason a person can act on.
TEST_F(AssetBundleTest, RefusedStreamsSayWhy) {
    const std::string file = SampleBundle();
    const std::string truncated = file.substr(0, file.size() - 3);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<MemoryStream>()> make;
        std::uint32_t crc;
        const char* reason;
    };
    const Case cases[] = {
        {"CRC mismatch", [&] { return std::make_unique<MemoryStream>(file); }, Crc32(file) ^ 1u, "CRC-32"},
        {"truncated container", [&] { return std::make_unique<MemoryStream>(truncated); }, Crc32(truncated),
         "not a valid bundle"},
        {"not a container", [&] { return std::make_unique<MemoryStream>("plain text, no bundle"); },
         Crc32("plain text, no bundle"), "not a valid bundle"},
        {"empty stream", [&] { return std::make_unique<MemoryStream>(""); }, 0, "not a valid bundle"},
        {"ends before its length",
         [&] {
             auto s = std::make_unique<MemoryStream>(file);
             s->claimedLength = static_cast<int64_t>(file.size()) + 10;
             return s;
         },
         Crc32(file), "ended after"},
        {"throws while read",
         [&] {
             auto s = std::make_unique<MemoryStream>(file);
             s->throwOnRead = 1;
             return s;
         },
         Crc32(file), "the disk went away"},
        {"larger than a bundle may be",
         [&] {
             auto s = std::make_unique<MemoryStream>(file);
             s->claimedLength = packages::kMaxBundleBytes + 1;
             return s;
         },
         Crc32(file), "more than the largest bundle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stream = c.make();
        std::string error;
        EXPECT_EQ(AssetBundle::LoadFromStream(*stream, c.crc, 1024, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Without an error text it still answers null, and never throws.
        const auto again = c.make();
        EXPECT_EQ(AssetBundle::LoadFromStream(*again, c.crc, 1024), nullptr);
    }
    // The oversized stream is refused before anything is read or allocated.
    MemoryStream huge(file);
    huge.claimedLength = packages::kMaxBundleBytes + 1;
    EXPECT_EQ(AssetBundle::LoadFromStream(huge, 0, 1024), nullptr);
    EXPECT_EQ(huge.reads, 0);
}

TEST_F(AssetBundleTest, AsyncLoadReadsAPartPerFrameAndEndsLikeTheSyncLoad) {
    const std::string file =
        BundleOfSize(static_cast<std::size_t>(2 * packages::kAsyncBundleBytesPerFrame + 100));
    MemoryStream stream(file);
    const auto request = AssetBundle::LoadFromStreamAsync(stream, Crc32(file), 1024);
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(stream.reads, 0);
    int frames = 0;
    float lastProgress = 0.0f;
    while (!request->isDone() && frames < 10) {
        RunFrames(1);
        ++frames;
        EXPECT_GE(request->progress(), lastProgress);
        lastProgress = request->progress();
    }
    EXPECT_EQ(frames, 3);
    ASSERT_NE(request->assetBundle(), nullptr) << request->error();
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(static_cast<std::size_t>(stream.reads), (file.size() + 1023) / 1024);
    EXPECT_EQ(Text(*request->assetBundle()->bytes()), file);
}

TEST_F(AssetBundleTest, AsyncLoadEndsWithTheStreamsErrorOrAFailedCheck) {
    const std::string file = SampleBundle();
    MemoryStream throwing(file);
    throwing.throwOnRead = 2;
    MemoryStream wrongCrc(file);
    const auto failing = AssetBundle::LoadFromStreamAsync(throwing, Crc32(file), 16);
    const auto mismatch = AssetBundle::LoadFromStreamAsync(wrongCrc, Crc32(file) + 1, 16);
    ASSERT_TRUE(lunvar::test::PumpUntil([&] { return failing->isDone() && mismatch->isDone(); }));
    EXPECT_EQ(failing->assetBundle(), nullptr);
    EXPECT_NE(failing->error().find("the disk went away"), std::string::npos) << failing->error();
    EXPECT_EQ(mismatch->assetBundle(), nullptr);
    EXPECT_NE(mismatch->error().find("CRC-32"), std::string::npos) << mismatch->error();
}

TEST_F(AssetBundleTest, EngineShutdownEndsAPendingLoad) {
    const std::string file = BundleOfSize(static_cast<std::size_t>(2 * packages::kAsyncBundleBytesPerFrame));
    MemoryStream stream(file);
    const auto request = AssetBundle::LoadFromStreamAsync(stream, Crc32(file), 1024);
    RunFrames(1);
    ASSERT_FALSE(request->isDone());
    const int readsBefore = stream.reads;
    Reboot();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->assetBundle(), nullptr);
    EXPECT_NE(request->error().find("shut down"), std::string::npos) << request->error();
    RunFrames(3);
    EXPECT_EQ(stream.reads, readsBefore);
}

TEST_F(AssetBundleTest, ADroppedRequestStopsTouchingItsStream) {
    const std::string file = BundleOfSize(static_cast<std::size_t>(2 * packages::kAsyncBundleBytesPerFrame));
    auto stream = std::make_unique<MemoryStream>(file);
    auto request = AssetBundle::LoadFromStreamAsync(*stream, Crc32(file), 1024);
    RunFrames(1);
    request.reset();
    // The owner closes the stream with the request; a later frame must not read it (ASan sees it).
    stream.reset();
    RunFrames(3);
}

TEST_F(AssetBundleTest, TheAwaitableGivesTheBundleOrFailsWithTheError) {
    const std::string file = SampleBundle();
    MemoryStream good(file);
    const auto bundle = lunvar::test::Await(
        packages::WaitForBundle(AssetBundle::LoadFromStreamAsync(good, Crc32(file), 1024)));
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(bundle->Find("Assets/Bundles/empty.txt"), nullptr);

    MemoryStream bad(file);
    try {
        lunvar::test::Await(packages::WaitForBundle(AssetBundle::LoadFromStreamAsync(bad, 7, 1024)));
        FAIL() << "a refused bundle was awaited as loaded";
    } catch (const engine::IOException& e) {
        EXPECT_NE(std::string(e.what()).find("CRC-32"), std::string::npos) << e.what();
    }
    EXPECT_THROW(lunvar::test::Await(packages::WaitForBundle(nullptr)), engine::ArgumentNullException);
}

}  // namespace
