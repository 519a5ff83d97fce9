/*
 * Reads package files from disk and hands out their content only after the checks that belong to
 * each kind. Every file is opened through OpenRegular, which also measures it, and that size
 * bounds the reading that follows. Bundles are compared with their manifest record while they are
 * read; a manifest is found through its version file and must pass the signature check. Failures
 * are reported as an empty or false result with a text in *error, whereas MemoryStream, which
 * serves bytes already in memory, throws engine exceptions.
 */
#include "platform/packages/detail/PackageFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/engine/Exceptions.h"
#include "platform/packages/Checksums.h"

namespace packages::detail {

namespace {

// A bundle is held whole in memory once loaded.
constexpr std::uint64_t kMaxStoredBundleBytes = std::uint64_t{1} << 31;

// An open descriptor that closes itself.
class Fd {
public:
    // Takes a failed open's -1 as well; the destructor then has nothing to close.
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    // A copy would close the same descriptor number twice, the second time perhaps after it was
    // given to another file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

// Opens a regular file for reading without following a symbolic link at its last component; -1 with
// *error otherwise. *size is its size.
int OpenRegular(const std::filesystem::path& path, std::uint64_t* size, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the type and size belong to the file that will be
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = path.string() + " is not a regular file";
        return -1;
    }
    *size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

// Reads the whole file in pieces into out (when given) and feeds the checksums.
bool ReadAll(int fd, std::uint64_t size, std::vector<std::uint8_t>* out, std::uint32_t& crc, Sha256& sha,
             const std::filesystem::path& path, std::string* error) {
    // With out, the bytes go straight into it and no piece buffer is needed. Without it, one 64
    // KiB buffer is reused: a file of 100000 bytes may arrive as 65536 and then 34464, followed by
    // a read of 0 that ends the loop.
    std::vector<std::uint8_t> piece(out != nullptr ? 0 : 1 << 16);
    if (out != nullptr) out->resize(size);
    std::uint64_t done = 0;
    while (true) {
        std::uint8_t* target = out != nullptr ? out->data() + done : piece.data();
        const std::size_t want = out != nullptr ? static_cast<std::size_t>(size - done) : piece.size();
        if (out != nullptr && want == 0) {
            // Past the expected end: a file that grew since it was measured.
            std::uint8_t extra = 0;
            const ssize_t more = ::read(fd, &extra, 1);
            if (more > 0) {
                *error = path.string() + " changed while it was read";
                return false;
            }
            break;
        }
        const ssize_t n = ::read(fd, target, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = "cannot read " + path.string() + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        const std::span<const std::uint8_t> got(target, static_cast<std::size_t>(n));
        // Each call continues from the checksum so far, so the pieces must be fed in file order,
        // each exactly once.
        crc = Crc32(got, crc);
        sha.Update(got);
        done += static_cast<std::uint64_t>(n);
        if (done > size) {
            *error = path.string() + " changed while it was read";
            return false;
        }
    }
    // The file ended early: it became shorter after it was measured.
    if (done != size) {
        *error = path.string() + " changed while it was read";
        return false;
    }
    return true;
}

// Runs the cheap tests first, so a file of the wrong size is refused without being read. On
// failure out may already hold some or all of the bytes, and the caller has to discard them.
bool CheckBundleFile(const std::filesystem::path& path, const BundleRecord& record,
                     std::vector<std::uint8_t>* out, std::string* error) {
    std::uint64_t size = 0;
    const Fd fd(OpenRegular(path, &size, error));
    if (fd.get() < 0) return false;
    if (size != record.fileSize) {
        *error = record.fileName + " has " + std::to_string(size) + " bytes, the manifest lists " +
                 std::to_string(record.fileSize);
        return false;
    }
    // Tested before ReadAll, which allocates the full size at once when out is given. Exactly
    // 2147483648 bytes still pass.
    if (size > kMaxStoredBundleBytes) {
        *error = record.fileName + " is larger than a bundle may be";
        return false;
    }
    std::uint32_t crc = 0;
    Sha256 sha;
    if (!ReadAll(fd.get(), size, out, crc, sha, path, error)) return false;
    if (crc != record.fileCrc) {
        *error = record.fileName + " does not match its CRC-32 in the manifest";
        return false;
    }
    const Sha256Digest digest = sha.Final();
    // Compared as text, so the record has to spell the digest in the same form as ToHex.
    if (ToHex(digest) != record.fileHash) {
        *error = record.fileName + " does not match its SHA-256 in the manifest";
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         std::string* error) {
    std::uint64_t size = 0;
    const Fd fd(OpenRegular(path, &size, error));
    if (fd.get() < 0) return std::nullopt;
    // The limit is applied before the buffer is allocated, so an oversized file costs no memory.
    if (size > maxBytes) {
        *error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 here means that the file ended before the measured size, which counts as a
        // failure rather than as a shorter text.
        if (n <= 0) {
            *error = "cannot read " + path.string();
            return std::nullopt;
        }
        done += static_cast<std::size_t>(n);
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> ReadVerifiedBundleFile(const std::filesystem::path& path,
                                                                const BundleRecord& record,
                                                                std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!CheckBundleFile(path, record, &bytes, error)) return std::nullopt;
    return bytes;
}

bool VerifyBundleFile(const std::filesystem::path& path, const BundleRecord& record, std::string* error) {
    return CheckBundleFile(path, record, nullptr, error);
}

std::optional<PublicKey> ParsePublicKeyJson(std::string_view text, std::string* error) {
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // catches.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    // The order matters: indexing a const object with a key it lacks is undefined, so contains
    // comes before the lookup.
    if (json.is_discarded() || !json.is_object() || !json.contains("publicKey") ||
        !json["publicKey"].is_string()) {
        *error = "the key is not {\"publicKey\": \"<64 hex digits>\"}";
        return std::nullopt;
    }
    auto key = ParsePublicKey(json["publicKey"].get<std::string>());
    if (!key) *error = "the key is not 64 hex digits";
    return key;
}

// The version file decides which manifest is opened, so other manifests in the folder are ignored.
// The same version is also handed to ReadSignedManifest along with the package name.
std::optional<LocalManifest> ReadLocalManifest(const std::filesystem::path& folder,
                                               const std::string& packageName, const PublicKey& key,
                                               std::string* error) {
    const auto versionText = ReadSmallFile(folder / VersionFileName(packageName), 4096, error);
    if (!versionText) return std::nullopt;
    std::string why;
    const auto version = ParseVersionFile(*versionText, &why);
    if (!version) {
        *error = (folder / VersionFileName(packageName)).string() + ": " + why;
        return std::nullopt;
    }
    const auto manifestPath = folder / ManifestFileName(packageName, *version);
    auto bytes = ReadSmallFile(manifestPath, kMaxManifestBytes, error);
    if (!bytes) return std::nullopt;
    auto manifest = ReadSignedManifest(*bytes, key, packageName, *version, &why);
    if (!manifest) {
        *error = manifestPath.string() + ": " + why;
        return std::nullopt;
    }
    // The raw bytes travel with the parsed manifest so that the file can later be saved exactly as
    // it was signed.
    return LocalManifest{std::move(*manifest), std::move(*bytes)};
}

int32_t MemoryStream::Read(std::span<std::uint8_t> array, int32_t offset, int32_t count) {
    if (array.data() == nullptr)
        throw engine::ArgumentNullException("Value cannot be null. (Parameter 'array')");
    if (offset < 0 || count < 0) throw engine::ArgumentOutOfRangeException("Non-negative number required.");
    // Added as std::size_t because the sum of two large int32_t values, such as 2147483647 and 1,
    // would overflow.
    if (static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > array.size()) {
        throw engine::ArgumentException("Offset and length were out of bounds for the array.");
    }
    const int64_t size = Length();
    if (_position >= size) return 0;
    // With 10 bytes, position 8 and count 5, this copies 2 and moves to 10; the next call returns
    // 0.
    const int64_t n = std::min<int64_t>(count, size - _position);
    std::memcpy(array.data() + offset, _bytes->data() + _position, static_cast<std::size_t>(n));
    _position += n;
    return static_cast<int32_t>(n);
}

int64_t MemoryStream::Seek(int64_t offset, engine::SeekOrigin origin) {
    const int64_t base = origin == engine::SeekOrigin::Begin     ? 0
                         : origin == engine::SeekOrigin::Current ? _position
                                                                 : Length();
    int64_t target = 0;
    // The position changes only if the target is valid. Going past the end is allowed: with 10
    // bytes, End and -3 give 7, while End and 5 give 15, from where Read returns 0.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        throw engine::IOException("An attempt was made to move the position before the beginning.");
    _position = target;
    return _position;
}

}  // namespace packages::detail
