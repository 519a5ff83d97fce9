/*
 * Finds the file a bundle is stored in, loads it once for all the requests that share it, and
 * makes reference-counted engine assets from it. A load starts in StartBundleLoad, which asks
 * Locate for the path and has the file checked; only an asynchronous decryption-hook load is left
 * pending, and PollBundle then finishes it. Once the bundle is there, AcquireAsset makes or shares
 * an asset, and ReleaseAsset must be called once for each successful acquire. Failures of a bundle
 * load go through FailBundle, which records the error and forgets the bundle. The maps bundles and
 * assets are the shared state, and a bundle's users counter ties them together.
 */
#include "platform/packages/detail/PackageState.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/engine/FieldReader.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/ShaderVariantCollection.h"
#include "platform/engine/TextAsset.h"
#include "platform/packages/SafeName.h"
#include "platform/packages/detail/PackageFiles.h"

namespace packages::detail {

namespace {

// The verified bytes are in memory already, so the engine's load takes them in large pieces.
constexpr std::uint32_t kMemoryReadPiece = 1u << 20;

// Eight zero-padded lower-case digits and the terminator fill the nine chars: 0x1a2b becomes
// "00001a2b".
std::string CrcHex(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}

// symlink_status does not follow links, so a link to a regular file counts as not regular. A
// missing file or a failed query also gives false instead of throwing.
bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular;
}

// The JSON an object template, shader-variant collection or data asset is stored as.
std::optional<nlohmann::ordered_json> ParseAssetJson(const AssetBytes& bytes, const std::string& address,
                                                     std::string* error) {
    const auto* first = reinterpret_cast<const char*>(bytes.bytes.data());
    // With exceptions turned off, a syntax error or empty input comes back as a discarded value.
    // Valid JSON with an array or a number at its top is refused too, since the readers expect
    // fields.
    auto json = nlohmann::ordered_json::parse(first, first + bytes.bytes.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        *error = "asset " + address + " is not a JSON object";
        return std::nullopt;
    }
    return json;
}

std::unique_ptr<engine::Asset> MakeAsset(const AssetBytes& bytes, const LoadRequest& request,
                                         std::string* error) {
    switch (bytes.kind) {
        case AssetKind::TextAsset:
            return std::make_unique<engine::TextAsset>(bytes.owner, bytes.bytes);
        case AssetKind::ObjectTemplate: {
            auto json = ParseAssetJson(bytes, request.address, error);
            if (!json) return nullptr;
            return std::make_unique<engine::ObjectTemplate>(std::move(*json));
        }
        case AssetKind::ShaderVariantCollection:
        case AssetKind::DataAsset: {
            std::unique_ptr<engine::Asset> asset;
            if (bytes.kind == AssetKind::ShaderVariantCollection) {
                asset = std::make_unique<engine::ShaderVariantCollection>();
            } else if (request.type.makeDataAsset) {
                // The stored bytes do not say which C++ type a data asset has; only the request's
                // type can supply the factory.
                asset = request.type.makeDataAsset();
            } else {
                *error = "asset " + request.address + " is a data asset: load it as its own type";
                return nullptr;
            }
            auto json = ParseAssetJson(bytes, request.address, error);
            if (!json) return nullptr;
            asset->ReadFields(engine::FieldReader(*json, {}, request.address));
            return asset;
        }
    }
    *error = "asset " + request.address + " has an unknown kind";
    return nullptr;
}

}  // namespace

PackageState::PackageState(std::string packageName) : name(std::move(packageName)) {}

// Without query services nothing counts as built in, so Locate then goes to the cache.
bool PackageState::IsBuiltin(const BundleRecord& record) const {
    if (parameters.playMode != PlayMode::Host || !parameters.builtinQueryServices) return false;
    try {
        return parameters.builtinQueryServices->Query(name, record.fileName, CrcHex(record.fileCrc));
    } catch (...) {
        return false;
    }
}

std::optional<BundleLocation> PackageState::Locate(const BundleRecord& record, std::string* error) const {
    // Checked before the name is joined to a folder: appending an absolute path would replace the
    // folder, and ".." would climb out of it.
    if (!IsSafeFileName(record.fileName)) {
        *error = "bundle " + record.bundleName + " has an unsafe file name";
        return std::nullopt;
    }
    const auto own = packageFolder / record.fileName;
    if (parameters.playMode != PlayMode::Host) {
        if (IsRegularFile(own)) return BundleLocation{own, false};
        *error = "bundle file " + record.fileName + " is missing from " + packageFolder.string();
        return std::nullopt;
    }
    // Both must hold: a file the query claims but the package folder lacks is still looked for in
    // the cache.
    if (IsBuiltin(record) && IsRegularFile(own)) return BundleLocation{own, false};
    const auto cached = CacheFilesFolder() / record.fileName;
    if (IsRegularFile(cached)) return BundleLocation{cached, true};
    *error = "bundle file " + record.fileName + " is not downloaded";
    return std::nullopt;
}

// The size and write time seen at the last successful check stand in for the content, so an
// unchanged file is not read again. A file that fails is only reported here; StartBundleLoad is
// what deletes it.
bool PackageState::IsCachedAndVerified(const BundleRecord& record) {
    if (!IsSafeFileName(record.fileName)) return false;
    const auto path = CacheFilesFolder() / record.fileName;
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::regular) {
        _verifiedCache.erase(record.fileName);
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return false;
    const auto known = _verifiedCache.find(record.fileName);
    if (known != _verifiedCache.end() && known->second.size == size && known->second.time == time)
        return true;
    std::string error;
    if (!VerifyBundleFile(path, record, &error)) {
        _verifiedCache.erase(record.fileName);
        return false;
    }
    // Size and time were read before the check, so a write that came during it shows as a
    // difference on the next call and the file is checked again.
    _verifiedCache[record.fileName] = Verified{size, time};
    return true;
}

// The result may already have failed, so callers look at error as well as bundle. The sync flag
// matters only for scrambled bundles and for joining a pending load; other bundles are loaded
// before this returns either way.
std::shared_ptr<LoadedBundle> PackageState::StartBundleLoad(const BundleRecord& record, bool sync) {
    const auto existing = bundles.find(record.fileName);
    if (existing != bundles.end()) {
        const auto& loaded = existing->second;
        // A synchronous load cannot wait for a pending asynchronous one: it loads now for both.
        if (!sync || loaded->isDone()) return loaded;
        // The request goes before the stream it may still be reading.
        loaded->request.reset();
        loaded->stream.reset();
    }
    // A taken-over load keeps its LoadedBundle object, so handles already waiting on it see the
    // outcome of this one.
    auto loaded = existing != bundles.end() ? existing->second : std::make_shared<LoadedBundle>();
    loaded->bundleName = record.bundleName;
    loaded->fileName = record.fileName;
    loaded->error.clear();
    bundles[record.fileName] = loaded;

    std::string error;
    const auto location = Locate(record, &error);
    if (!location) {
        FailBundle(*loaded, std::move(error));
        return loaded;
    }
    // The stored file is checked again before every load: the cache is a folder anyone may write to.
    const auto rejectFile = [&](std::string why) {
        // Only a cached copy can be downloaded again; a file in the package folder is left where
        // it is.
        if (location->inCache) {
            std::error_code ec;
            std::filesystem::remove(location->path, ec);
            _verifiedCache.erase(record.fileName);
            why += " (deleted from the cache)";
        }
        FailBundle(*loaded, std::move(why));
    };
    if (!record.scrambled) {
        auto bytes = ReadVerifiedBundleFile(location->path, record, &error);
        if (!bytes) {
            rejectFile(std::move(error));
            return loaded;
        }
        // The load takes the very bytes that passed the check, without a second read from disk.
        MemoryStream stream(std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)));
        loaded->bundle = AssetBundle::LoadFromStream(stream, record.contentCrc, kMemoryReadPiece, &error);
        if (!loaded->bundle) FailBundle(*loaded, "bundle " + record.bundleName + ": " + error);
        return loaded;
    }
    if (!parameters.decryptionServices) {
        FailBundle(*loaded,
                   "bundle " + record.bundleName + " is scrambled and the package has no decryption hook");
        return loaded;
    }
    // The hook gets a path rather than bytes, so the stored file is checked before the hook is
    // called.
    if (!VerifyBundleFile(location->path, record, &error)) {
        rejectFile(std::move(error));
        return loaded;
    }
    const DecryptFileInfo info{record.bundleName, location->path.string(), record.contentCrc};
    try {
        if (sync) {
            // This stream lives only to the end of the block, while the asynchronous branch keeps
            // its stream in loaded for as long as the request runs.
            std::unique_ptr<engine::Stream> stream;
            loaded->bundle = parameters.decryptionServices->LoadBundle(info, stream);
            if (!loaded->bundle)
                FailBundle(*loaded, "bundle " + record.bundleName + " was refused by the engine");
        } else {
            loaded->request = parameters.decryptionServices->LoadBundleAsync(info, loaded->stream);
            if (!loaded->request) FailBundle(*loaded, "the decryption hook gave no load request");
        }
    } catch (const std::exception& e) {
        FailBundle(*loaded, "bundle " + record.bundleName + ": " + e.what());
    }
    return loaded;
}

// The caller must hold its own shared_ptr to loaded: FailBundle may drop the map's reference, and
// loaded is still touched after that.
bool PackageState::PollBundle(LoadedBundle& loaded) {
    if (loaded.isDone()) return true;
    // Neither finished nor running: ending it with an error keeps a waiting handle from polling
    // for ever.
    if (!loaded.request) {
        FailBundle(loaded, "bundle " + loaded.bundleName + " load was abandoned");
        return true;
    }
    if (!loaded.request->isDone()) return false;
    loaded.bundle = loaded.request->assetBundle();
    if (!loaded.bundle) {
        const std::string why = loaded.request->error();
        FailBundle(loaded,
                   "bundle " + loaded.bundleName + ": " + (why.empty() ? "refused by the engine" : why));
    }
    loaded.request.reset();
    loaded.stream.reset();
    return true;
}

// The error must not be empty, because isDone recognises a failed load by its text.
void PackageState::FailBundle(LoadedBundle& loaded, std::string error) {
    loaded.error = std::move(error);
    loaded.bundle.reset();
    loaded.request.reset();
    loaded.stream.reset();
    // Forgotten, so that a later load tries again (after a new download, say).
    const auto it = bundles.find(loaded.fileName);
    // A newer load may have taken the same name; only the entry that is this very object is
    // removed.
    if (it != bundles.end() && it->second.get() == &loaded) bundles.erase(it);
}

// The type is part of the key, so one address loaded as two types gives two assets. A request
// without a type leaves the last part empty.
std::string PackageState::AssetKey(const LoadRequest& request) {
    return request.bundle->fileName + '\n' + request.address + '\n' +
           (request.type.type != nullptr ? request.type.type->name() : "");
}

// The request's bundle must have loaded, as it is used here without a check. Each success adds one
// reference.
engine::Asset* PackageState::AcquireAsset(const LoadRequest& request, const AssetRecord& record,
                                          std::string* error) {
    const auto key = AssetKey(request);
    const auto known = assets.find(key);
    if (known != assets.end() && known->second.asset) {
        ++known->second.refs;
        return known->second.asset.Get();
    }
    if (known != assets.end()) {
        // Destroyed by someone else meanwhile: made anew below, and its bundle no longer counts it.
        --known->second.bundle->users;
        assets.erase(known);
    }
    const auto& bundle = request.bundle->bundle;
    const auto bytes = bundle->GetAssetBytes(request.address);
    if (!bytes) {
        *error = "bundle " + request.bundle->bundleName + " holds no asset at " + request.address;
        return nullptr;
    }
    // The record was copied from the manifest when the load started; a mismatch stops here before
    // the bytes are read as the wrong kind.
    if (bytes->kind != record.kind) {
        *error = "bundle " + request.bundle->bundleName + " disagrees with the manifest about the kind of " +
                 request.address;
        return nullptr;
    }
    auto made = MakeAsset(*bytes, request, error);
    if (!made) return nullptr;
    made->name(request.address);
    engine::Asset* asset = engine::Asset::Adopt(std::move(made));
    assets[key] =
        LoadedAsset{engine::Handle<engine::Asset>(asset), asset->GetInstanceID(), request.bundle, 1};
    // Counts assets, not handles: three handles on one asset make refs 3 but add only 1 to users.
    ++request.bundle->users;
    return asset;
}

void PackageState::ReleaseAsset(const LoadRequest& request, std::int32_t assetId) {
    if (dropped) return;
    const auto it = assets.find(AssetKey(request));
    // The id is compared before the decrement, so a handle whose asset was since replaced does not
    // take a reference from the new one. With refs at 2, the first release leaves 1 and returns;
    // the second reaches 0 and goes on.
    if (it == assets.end() || it->second.assetId != assetId || --it->second.refs > 0) return;
    if (engine::Asset* asset = it->second.asset.Get()) engine::Object::Destroy(asset);
    // Moved out first, because erasing the entry would take its reference to the bundle with it.
    const auto bundle = std::move(it->second.bundle);
    assets.erase(it);
    // The bundle goes with its last asset; a newer load of it under the same name stays.
    if (--bundle->users > 0) return;
    const auto current = bundles.find(bundle->fileName);
    if (current != bundles.end() && current->second == bundle) bundles.erase(current);
}

// Clears the maps without destroying the engine assets. Requests that still hold a LoadedBundle
// keep it alive, and their later releases return at once because of dropped.
void PackageState::Drop() {
    dropped = true;
    assets.clear();
    bundles.clear();
}

}  // namespace packages::detail
