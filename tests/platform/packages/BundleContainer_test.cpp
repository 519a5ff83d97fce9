/*
 * Checks that what BundleWriter serializes can be opened, searched and read back by BundleReader,
 * and that damaged input is refused with an exact message. Well-formed files come from Sample,
 * which uses the writer; malformed ones come from Raw, which lays out header and table itself with
 * Put. The reader is handed a ByteSource in Open and again in ReadEntry, so a test can open with
 * one source and read with another.
 */
#include "platform/packages/BundleContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using packages::AssetKind;
using packages::BundleReader;
using packages::BundleWriter;
using packages::MemoryByteSource;

// Counts the reads a reader makes and can deliver less than asked, more than asked, or throw.
class CountingSource final : public packages::ByteSource {
public:
    explicit CountingSource(std::string bytes) : _bytes(std::move(bytes)) {}
    std::uint64_t Size() override { return sizeOverride ? *sizeOverride : _bytes.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        // Counted before the throw, so the failing read is included. With throwAfter at 2 two
        // reads succeed and the third throws; -1 turns throwing off.
        ++reads;
        largestRead = std::max(largestRead, out.size());
        if (throwAfter >= 0 && reads > throwAfter) throw std::runtime_error("disk gone");
        const std::size_t n = MemoryByteSource(_bytes).ReadAt(offset, out.first(std::min(out.size(), chunk)));
        // Only the returned count is false; the bytes written stay inside out. A reader that
        // believed it would run past its own buffer.
        return overDeliver ? out.size() + 1 : n;
    }

    int reads = 0;
    std::size_t largestRead = 0;
    std::size_t chunk = SIZE_MAX;
    bool overDeliver = false;
    int throwAfter = -1;
    std::optional<std::uint64_t> sizeOverride;

private:
    std::string _bytes;
};

// Covers data longer than a 1024-byte buffer, an address with non-ASCII characters, and no data at
// all. Tests below rely on this order and on the 3000 bytes.
std::string Sample() {
    BundleWriter writer;
    EXPECT_TRUE(writer.AddEntry("Assets/a.bytes", AssetKind::TextAsset, std::string(3000, 'a')));
    EXPECT_TRUE(writer.AddEntry("Assets/世界.prefab.json", AssetKind::ObjectTemplate, "{\"name\":\"W\"}"));
    EXPECT_TRUE(writer.AddEntry("Assets/empty.bytes", AssetKind::TextAsset, ""));
    return writer.Serialize();
}

std::string Bytes(const std::vector<std::uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

TEST(BundleContainerTest, WrittenEntriesReadBackInOrder) {
    const std::string file = Sample();
    MemoryByteSource source(file);
    std::string error;
    const auto reader = BundleReader::Open(source, 1024, &error);
    ASSERT_TRUE(reader.has_value()) << error;
    ASSERT_EQ(reader->entries().size(), 3u);
    EXPECT_EQ(reader->entries()[1].address, "Assets/世界.prefab.json");
    EXPECT_EQ(reader->entries()[1].kind, AssetKind::ObjectTemplate);
    EXPECT_EQ(Bytes(*reader->ReadEntry(source, *reader->Find("Assets/a.bytes"))), std::string(3000, 'a'));
    EXPECT_EQ(Bytes(*reader->ReadEntry(source, *reader->Find("Assets/世界.prefab.json"))),
              "{\"name\":\"W\"}");
    EXPECT_TRUE(reader->ReadEntry(source, *reader->Find("Assets/empty.bytes"))->empty());
    EXPECT_EQ(reader->Find("Assets/A.bytes"), nullptr);

    const std::string empty = BundleWriter().Serialize();
    MemoryByteSource emptySource(empty);
    ASSERT_TRUE(BundleReader::Open(emptySource, 1024).has_value());
    EXPECT_TRUE(BundleReader::Open(emptySource, 1024)->entries().empty());
}

TEST(BundleContainerTest, WriterRefusesBadAndRepeatedAddresses) {
    BundleWriter writer;
    EXPECT_TRUE(writer.AddEntry("a", AssetKind::TextAsset, "1"));
    EXPECT_FALSE(writer.AddEntry("a", AssetKind::DataAsset, "2"));
    EXPECT_FALSE(writer.AddEntry("", AssetKind::TextAsset, "3"));
    EXPECT_FALSE(writer.AddEntry("b\n", AssetKind::TextAsset, "4"));
    EXPECT_FALSE(writer.AddEntry(std::string(4097, 'x'), AssetKind::TextAsset, "5"));
}

TEST(BundleContainerTest, EveryReadIsAtMostTheBufferSize) {
    const std::string file = Sample();
    // Zero is accepted and works as a buffer of one byte, which is why limit is raised to 1 before
    // it is compared and divided by.
    for (const std::uint32_t buffer : {1u, 7u, 1024u, 0u}) {
        SCOPED_TRACE(buffer);
        CountingSource source(file);
        const auto reader = BundleReader::Open(source, buffer);
        ASSERT_TRUE(reader.has_value());
        const auto bytes = reader->ReadEntry(source, *reader->Find("Assets/a.bytes"));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->size(), 3000u);
        const std::size_t limit = std::max(buffer, 1u);
        EXPECT_LE(source.largestRead, limit);
        // A small buffer means many reads: nothing is read in one go behind its back.
        EXPECT_GE(static_cast<std::size_t>(source.reads), file.size() / limit / 2);
    }
}

TEST(BundleContainerTest, ShortReadsAreCompletedAndBadSourcesRefused) {
    const std::string file = Sample();
    CountingSource trickle(file);
    trickle.chunk = 5;
    const auto reader = BundleReader::Open(trickle, 1024);
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(reader->ReadEntry(trickle, *reader->Find("Assets/a.bytes"))->size(), 3000u);

    CountingSource over(file);
    over.overDeliver = true;
    std::string error;
    EXPECT_FALSE(BundleReader::Open(over, 1024, &error).has_value());
    EXPECT_EQ(error, "not a bundle");

    CountingSource throwing(file);
    // The third read throws while Open is still working. The exception must not reach the caller;
    // its text goes into the error.
    throwing.throwAfter = 2;
    EXPECT_FALSE(BundleReader::Open(throwing, 1024, &error).has_value());
    EXPECT_EQ(error, "bundle cannot be read: disk gone");

    // A source that claims more bytes than it has ends early when read.
    CountingSource liar(file);
    const auto opened = BundleReader::Open(liar, 1024);
    ASSERT_TRUE(opened.has_value());
    // Entry 1 is the last one with data, 12 bytes, so losing the final 20 cuts into it. The
    // claimed size lets the range check pass, and the shortage shows only while reading.
    CountingSource cut(file.substr(0, file.size() - 20));
    cut.sizeOverride = file.size();
    EXPECT_FALSE(opened->ReadEntry(cut, opened->entries()[1], &error).has_value());
    EXPECT_NE(error.find("ends early"), std::string::npos);
    // This source has been read from already, so its counter is above zero and the next read
    // throws.
    cut.throwAfter = 0;
    EXPECT_FALSE(opened->ReadEntry(cut, opened->entries()[0], &error).has_value());
    EXPECT_NE(error.find("disk gone"), std::string::npos);
}

// A container assembled field by field, so that each field can be made wrong.
struct RawEntry {
    // Kept apart from address so that the two can disagree, as when 0xFFFFFFFF is claimed for two
    // bytes.
    std::uint32_t addressLength;
    std::uint32_t kind;
    std::uint64_t offset;
    std::uint64_t size;
    std::string address;
};

// Appends the low bytes of v, lowest first, on any machine: Put(out, 42, 4) adds 2A 00 00 00. More
// than 8 bytes would shift a 64-bit value too far, which is undefined.
void Put(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}

// Writes 16 bytes of header (magic, version, count), then 24 bytes of fields and the address for
// each entry, then the data without padding. The default count stands for the real number of
// entries, so UINT32_MAX itself cannot be tried as a false count.
std::string Raw(const std::vector<RawEntry>& entries, std::string data, std::uint32_t count = UINT32_MAX,
                std::uint32_t version = 1) {
    std::string out("LVBUNDLE");
    Put(out, version, 4);
    Put(out, count == UINT32_MAX ? entries.size() : count, 4);
    for (const RawEntry& e : entries) {
        Put(out, e.addressLength, 4);
        Put(out, e.kind, 4);
        Put(out, e.offset, 8);
        Put(out, e.size, 8);
        out += e.address;
    }
    return out + data;
}

TEST(BundleContainerTest, HostileContainersAreRefused) {
    // One entry "ab": the table ends at 16 + 24 + 2 = 42.
    const auto one = [](std::uint64_t offset, std::uint64_t size, std::uint32_t kind = 0) {
        return std::vector<RawEntry>{{2, kind, offset, size, "ab"}};
    };
    // The unspoiled file must open first; otherwise the cases below could fail because of Raw and
    // not because of the field they change.
    ASSERT_TRUE([&] {
        const std::string good = Raw(one(42, 4), "data");
        MemoryByteSource s(good);
        return BundleReader::Open(s, 1024).has_value();
    }());
    // The good file is 46 bytes: the table up to 42, then 4 of data. In the two wrap cases offset
    // plus size overflows 64 bits: 44 + (2^64 - 3) gives 41 and (2^64 - 1) + 2 gives 1, both
    // seemingly inside the file. In "count past table" the 64 bytes equal 16 + 2 * 24, so the
    // count passes, but the second record starts at 42, after the first address, and would end at
    // 66.
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "not a bundle"},
        {"magic only", "LVBUNDLE", "not a bundle"},
        {"wrong magic", "LVBUNDLF" + Raw(one(42, 4), "data").substr(8), "not a bundle"},
        {"version 2", Raw(one(42, 4), "data", UINT32_MAX, 2), "bundle format version 2 is not known"},
        {"truncated table", Raw(one(42, 4), "data").substr(0, 30),
         "bundle entry table does not fit in the file"},
        {"address cut", Raw(one(42, 0), "").substr(0, 41), "bundle entry 0 has an address that does not fit"},
        {"huge count", Raw({}, std::string(100, 'x'), 0xFFFFFFF0u),
         "bundle entry table does not fit in the file"},
        {"count past table", Raw(one(42, 4), std::string(22, 'x'), 2),
         "bundle entry 1 lies outside the file"},
        {"data outside", Raw(one(42, 5), "data"), "bundle entry 0 lies outside the file"},
        {"offset past end", Raw(one(1000, 0), "data"), "bundle entry 0 lies outside the file"},
        {"offset wraps", Raw(one(44, UINT64_MAX - 2), "data"), "bundle entry 0 lies outside the file"},
        {"size wraps", Raw(one(UINT64_MAX, 2), "data"), "bundle entry 0 lies outside the file"},
        {"overlaps table", Raw(one(20, 4), "data"), "bundle entry 0 lies outside the file"},
        {"zero address", Raw({{0, 0, 40, 0, ""}}, ""), "bundle entry 0 has an address that does not fit"},
        {"long address", Raw({{5000, 0, 42, 0, std::string(5000, 'a')}}, ""),
         "bundle entry 0 has an address that does not fit"},
        {"address huge", Raw({{0xFFFFFFFFu, 0, 42, 0, "ab"}}, ""),
         "bundle entry 0 has an address that does not fit"},
        {"control address", Raw({{2, 0, 42, 0, "a\n"}}, ""), "bundle entry 0 has an invalid address"},
        {"bad utf8 address", Raw({{2, 0, 42, 0, "\xff\xfe"}}, ""), "bundle entry 0 has an invalid address"},
        {"unknown kind", Raw(one(42, 4, 4), "data"), "bundle entry 0 has an unknown kind 4"},
        {"repeated address", Raw({{2, 0, 68, 0, "ab"}, {2, 0, 68, 2, "ab"}}, "zz"),
         "bundle entry 1 repeats the address \"ab\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountingSource source(c.bytes);
        std::string error;
        EXPECT_FALSE(BundleReader::Open(source, 1024, &error).has_value());
        EXPECT_EQ(error, c.error);
        // Nothing is read before the table's size is checked against the file.
        EXPECT_LE(source.reads, 64);
    }
}

TEST(BundleContainerTest, EntriesMayShareDataButNotLeaveTheFile) {
    // With one-byte addresses the table ends at 16 + 2 * 25 = 66. The second entry covers the
    // first two of the four data bytes that the first entry covers.
    const std::string bytes = Raw({{1, 0, 66, 4, "a"}, {1, 3, 66, 2, "b"}}, "data");
    MemoryByteSource source(bytes);
    const auto reader = BundleReader::Open(source, 3);
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(Bytes(*reader->ReadEntry(source, *reader->Find("b"))), "da");
    EXPECT_EQ(reader->Find("b")->kind, AssetKind::ShaderVariantCollection);

    // An entry made up by the caller is checked against the source too.
    packages::BundleEntry forged{"x", AssetKind::TextAsset, 60, 100};
    // The file is 70 bytes long and this entry would end at 60 + 100 = 160. Open never saw it, so
    // ReadEntry has to check the range itself.
    std::string error;
    EXPECT_FALSE(reader->ReadEntry(source, forged, &error).has_value());
    EXPECT_EQ(error, "\"x\" lies outside the bundle");
}

}  // namespace
