/*
 * Signs manifests with fresh keys and checks what ReadSignedManifest accepts and which reason it
 * gives when it refuses. A signed file is one line with a fixed prefix and the signature in hex,
 * then the JSON that the signature covers. The tests alter the key, the expected name and version,
 * single bytes, the first line and the JSON in turn. The last test covers the text form of keys
 * and the signing functions on their own.
 */
#include "platform/packages/ManifestSignature.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/packages/Checksums.h"
#include "platform/packages/PackageManifest.h"

namespace {

using packages::PackageManifest;
using packages::ReadSignedManifest;
using packages::SigningKeys;

SigningKeys Keys() {
    SigningKeys keys;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in
    // functions that return void. Each call makes a new pair, which the tests use to get a key
    // that does not match.
    EXPECT_TRUE(packages::GenerateSigningKeys(keys));
    return keys;
}

// Returns equal content on each call, so a manifest read back can be compared with a fresh one
// instead of a kept copy.
PackageManifest Manifest() {
    PackageManifest m;
    m.packageName = "DefaultPackage";
    m.packageVersion = "2.1";
    packages::BundleRecord b;
    b.bundleName = "sample";
    b.fileName = "sample_0011223344556677.bundle";
    b.fileSize = 10;
    b.fileHash = std::string(64, 'b');
    b.assets = {{"Assets/Bundles/sample/Readme.txt.bytes", packages::AssetKind::TextAsset}};
    m.bundles = {b};
    return m;
}

TEST(ManifestSignatureTest, SignedManifestReadsBackOnlyWithItsKeyNameAndVersion) {
    const SigningKeys keys = Keys();
    const std::string file = packages::SignManifest(Manifest(), keys.secretKey);
    ASSERT_TRUE(file.starts_with("lunvar-manifest ed25519 "));
    // The prefix is 24 characters and the 64-byte Ed25519 signature is 128 hex digits, so the line
    // break sits at index 152.
    EXPECT_EQ(file.find('\n'), 24u + 128u);

    std::string error;
    const auto read = ReadSignedManifest(file, keys.publicKey, "DefaultPackage", "2.1", &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, Manifest());

    EXPECT_FALSE(ReadSignedManifest(file, Keys().publicKey, "DefaultPackage", "2.1", &error));
    EXPECT_EQ(error, "manifest signature does not verify");
    // The signature is valid here. The name and version are compared as well, so that a genuine
    // manifest cannot stand in for a different release or package.
    EXPECT_FALSE(ReadSignedManifest(file, keys.publicKey, "DefaultPackage", "2.2", &error));
    EXPECT_EQ(error, "manifest is for package DefaultPackage version 2.1, not DefaultPackage version 2.2");
    EXPECT_FALSE(ReadSignedManifest(file, keys.publicKey, "Other", "2.1", &error));
    EXPECT_NE(error.find("not Other version 2.1"), std::string::npos);
}

TEST(ManifestSignatureTest, EveryTamperedByteIsRefused) {
    const SigningKeys keys = Keys();
    const std::string file = packages::SignManifest(Manifest(), keys.secretKey);
    // Every byte of the JSON, and a sample of the signature's digits.
    for (std::size_t i = 0; i < file.size(); ++i) {
        std::string changed = file;
        // Flipping the lowest bit gives a different byte each time and cannot merely change the
        // case of a hex digit, which could decode to the same signature. The loop starts at 0, so
        // the prefix, the digits and the line break are changed too.
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        std::string error;
        EXPECT_FALSE(ReadSignedManifest(changed, keys.publicKey, "DefaultPackage", "2.1", &error)) << i;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // The signature covers everything after the first line break, so one added or missing byte at
    // the end counts even where JSON would ignore it.
    EXPECT_FALSE(ReadSignedManifest(file + " ", keys.publicKey, "DefaultPackage", "2.1", &error));
    EXPECT_EQ(error, "manifest signature does not verify");
    EXPECT_FALSE(
        ReadSignedManifest(file.substr(0, file.size() - 1), keys.publicKey, "DefaultPackage", "2.1"));
}

TEST(ManifestSignatureTest, MalformedFilesAreRefusedWithAReason) {
    const SigningKeys keys = Keys();
    const std::string file = packages::SignManifest(Manifest(), keys.secretKey);
    const std::string json = file.substr(file.find('\n') + 1);
    // The third case has all its digits but no line break, so there is no line to speak of. The
    // "\r\n" case keeps the 24 + 128 = 152 good characters and fails on the one extra. The
    // oversized text has no signature line either, so its message shows that the size is checked
    // first.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "manifest has no signature line"},
        {json, "manifest has no signature line"},
        {"lunvar-manifest ed25519 " + std::string(128, '0'), "manifest has no signature line"},
        {"lunvar-manifest ed25519 abc\n" + json, "manifest signature line is malformed"},
        {"lunvar-manifest ed25519 " + std::string(128, 'z') + "\n" + json,
         "manifest signature line is malformed"},
        {"lunvar-manifest rsa " + std::string(128, '0') + "\n" + json, "manifest has no signature line"},
        {file.substr(0, 152) + "\r\n" + json, "manifest signature line is malformed"},
        {std::string(packages::kMaxManifestBytes + 1, 'x'), "manifest is larger than the largest allowed"},
    };
    for (const auto& c : cases) {
        // The trace is cut to 40 characters, as one case is longer than the largest manifest
        // allowed.
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        EXPECT_FALSE(ReadSignedManifest(c.text, keys.publicKey, "DefaultPackage", "2.1", &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ManifestSignatureTest, ValidSignatureOverInvalidJsonGivesTheParseError) {
    const SigningKeys keys = Keys();
    const std::string json = "{\"formatVersion\": 1, \"package\": \"../x\"}";
    // The file is put together by hand because the JSON holds a bad package name. The caller asks
    // for that same name, so the refusal must come from parsing and not from the comparison of
    // names.
    const std::string file =
        "lunvar-manifest ed25519 " + packages::ToHex(packages::Sign(json, keys.secretKey)) + "\n" + json;
    std::string error;
    EXPECT_FALSE(ReadSignedManifest(file, keys.publicKey, "../x", "1", &error));
    EXPECT_EQ(error, "package: not a valid package name");
}

TEST(ManifestSignatureTest, KeyTexts) {
    const SigningKeys keys = Keys();
    const std::string pub = packages::ToHex(keys.publicKey);
    const std::string sec = packages::ToHex(keys.secretKey);
    // White space around a key is dropped, as a key file usually ends in a line break. Inside the
    // digits it is refused, as is a key of the wrong length or kind: 63 digits instead of 64, or a
    // secret key where a public one belongs.
    EXPECT_EQ(packages::ParsePublicKey(pub + "\n"), keys.publicKey);
    EXPECT_EQ(packages::ParsePublicKey("  " + pub + " \r\n"), keys.publicKey);
    EXPECT_EQ(packages::ParseSecretKey(sec + "\n"), keys.secretKey);
    EXPECT_FALSE(packages::ParsePublicKey(sec));
    EXPECT_FALSE(packages::ParseSecretKey(pub));
    EXPECT_FALSE(packages::ParsePublicKey(pub.substr(1)));
    EXPECT_FALSE(packages::ParsePublicKey(pub.substr(0, 32) + " " + pub.substr(32)));
    EXPECT_FALSE(packages::ParsePublicKey(""));

    const SigningKeys other = Keys();
    EXPECT_NE(other.publicKey, keys.publicKey);
    const auto signature = packages::Sign("bytes", keys.secretKey);
    EXPECT_TRUE(packages::VerifySignature("bytes", signature, keys.publicKey));
    EXPECT_FALSE(packages::VerifySignature("bytes", signature, other.publicKey));
    EXPECT_FALSE(packages::VerifySignature("byteS", signature, keys.publicKey));
}

}  // namespace
