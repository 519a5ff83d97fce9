// Parses arbitrary bytes as a manifest and as a signed manifest file: never crashes, and whatever is
// accepted holds only safe names, writes back to text that parses to the same manifest, and never passes
// the signature check without the signing key.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/packages/ManifestSignature.h"
#include "platform/packages/PackageManifest.h"
#include "platform/packages/SafeName.h"

namespace {

using fuzz_support::Check;

const packages::SigningKeys& Keys() {
    static const packages::SigningKeys keys = [] {
        packages::SigningKeys k;
        if (!packages::GenerateSigningKeys(k)) std::abort();
        return k;
    }();
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto manifest = packages::ParseManifestJson(text, &error);
    Check(manifest.has_value() || !error.empty(), "a refusal says why");
    if (manifest) {
        Check(packages::IsValidPackageName(manifest->packageName), "safe package name");
        Check(packages::IsValidPackageVersion(manifest->packageVersion), "safe version");
        for (const packages::BundleRecord& bundle : manifest->bundles) {
            Check(packages::IsSafeFileName(bundle.fileName), "safe file name");
            Check(packages::IsSafeFileName(bundle.bundleName), "safe bundle name");
            Check(bundle.fileHash.size() == 64, "whole digest");
            for (const packages::AssetRecord& asset : bundle.assets) {
                Check(packages::IsSafeAddress(asset.address), "safe address");
                Check(packages::IsKnownAssetKind(static_cast<std::uint32_t>(asset.kind)), "known kind");
            }
        }
        const std::string again = packages::ManifestToJson(*manifest);
        const auto reparsed = packages::ParseManifestJson(again);
        Check(reparsed.has_value() && *reparsed == *manifest, "round trip");

        // Signed by the key holder it reads back; with one byte of the JSON changed it does not.
        const std::string signedFile = packages::SignManifest(*manifest, Keys().secretKey);
        Check(packages::ReadSignedManifest(signedFile, Keys().publicKey, manifest->packageName,
                                           manifest->packageVersion)
                  .has_value(),
              "signed manifest reads back");
        // A byte of the JSON, not of the signature line, whose hex digits may change case harmlessly.
        const std::size_t jsonStart = signedFile.find('\n') + 1;
        std::string changed = signedFile;
        changed[jsonStart + (changed.size() - jsonStart) / 2] ^= 0x20;
        Check(!packages::ReadSignedManifest(changed, Keys().publicKey, manifest->packageName,
                                            manifest->packageVersion)
                   .has_value(),
              "changed manifest refused");
    }
    // As a whole signed file, the bytes come from no key holder and never verify.
    Check(
        !packages::ReadSignedManifest(text, Keys().publicKey, "DefaultPackage", "1.0.0", &error).has_value(),
        "unsigned bytes refused");
    return 0;
}
