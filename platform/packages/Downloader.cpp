#include "platform/packages/Downloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/engine/FrameLoop.h"
#include "platform/net/detail/Curl.h"
#include "platform/packages/Checksums.h"
#include "platform/packages/SafeName.h"

namespace packages {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// State the worker and the main thread share; the worker's own state lives in its Worker.
struct Downloader::Shared {
    std::atomic<std::int64_t> currentBytes{0};
    std::atomic<int> completedCount{0};
    std::atomic<bool> done{false};
    std::atomic<bool> stop{false};
    std::atomic<DownloadStatus> status{DownloadStatus::None};
    net::detail::CurlMulti multi;

    std::mutex mutex;
    std::string error;
    std::vector<std::size_t> started;  // items whose first try began, not yet told to the handlers
};

namespace {

constexpr const char* kPartialFolder = ".downloading";
constexpr long kBufferBytes = 256 * 1024;
constexpr std::size_t kReadBytes = 256 * 1024;

// Running downloaders, stopped by the engine's shutdown (main thread).
std::mutex gLiveMutex;
std::vector<Downloader*> gLive;

std::optional<std::int64_t> ParseNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// The value of header line when it is "<name>: value" (name in lower case), else nothing.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') return std::nullopt;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = line[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != name[i]) return std::nullopt;
    }
    return Trim(line.substr(name.size() + 1));
}

// "bytes <first>-<last>/<total or *>".
struct ContentRange {
    std::int64_t first = -1, last = -1, total = -1;
};
std::optional<ContentRange> ParseContentRange(std::string_view value) {
    if (!value.starts_with("bytes ")) return std::nullopt;
    value = Trim(value.substr(6));
    const auto dash = value.find('-');
    const auto slash = value.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
        return std::nullopt;
    const auto first = ParseNumber(value.substr(0, dash));
    const auto last = ParseNumber(value.substr(dash + 1, slash - dash - 1));
    const auto totalText = value.substr(slash + 1);
    const auto total = totalText == "*" ? std::optional<std::int64_t>(-1) : ParseNumber(totalText);
    if (!first || !last || !total || *last < *first) return std::nullopt;
    return ContentRange{*first, *last, *total};
}

std::span<const std::uint8_t> Bytes(const void* data, std::size_t size) {
    return {static_cast<const std::uint8_t*>(data), size};
}

// CRC-32 and SHA-256 of a file as its bytes arrive, so that verification reads nothing twice.
struct Digest {
    std::uint32_t crc = 0;
    Sha256 sha;
    void Reset() {
        crc = 0;
        sha = Sha256();
    }
    void Update(const void* data, std::size_t size) {
        crc = Crc32(Bytes(data, size), crc);
        sha.Update(Bytes(data, size));
    }
};

bool Matches(Digest& digest, std::int64_t size, const DownloadItem& item) {
    if (size != item.fileSize || digest.crc != item.fileCrc) return false;
    const auto expected = FromHex<32>(item.fileHash);
    return expected && digest.sha.Final() == *expected;
}

// Hashes the first size bytes of an open file; false when they cannot all be read.
bool HashExisting(int fd, std::int64_t size, Digest& digest) {
    std::vector<std::uint8_t> buffer(kReadBytes);
    std::int64_t at = 0;
    while (at < size) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(size - at, kReadBytes));
        const ssize_t n = ::pread(fd, buffer.data(), want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        digest.Update(buffer.data(), static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

// True when path is a regular file that is exactly the item.
bool VerifyFile(const fs::path& path, const DownloadItem& item) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != item.fileSize) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    Digest digest;
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && HashExisting(fd, st.st_size, digest) &&
                    Matches(digest, st.st_size, item);
    ::close(fd);
    return ok;
}

void RemoveFile(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// One try of one file. Its partial file stays open and locked for as long as the try.
struct Transfer {
    std::size_t index = 0;
    const DownloadItem* item = nullptr;
    net::detail::CurlEasy easy;
    int fd = -1;
    fs::path partial;
    std::int64_t offset = 0;   // bytes already in the partial file when the try began
    std::int64_t written = 0;  // bytes in the partial file now
    bool checked = false;      // the final response's head has been judged
    long status = 0;
    std::optional<ContentRange> range;
    std::optional<std::int64_t> contentLength;
    bool discard = false;  // the partial file is not worth resuming
    std::string failure;
    std::atomic<std::int64_t>* currentBytes = nullptr;

    ~Transfer() {
        if (fd >= 0) ::close(fd);
    }
    void Fail(std::string why, bool drop) {
        if (failure.empty()) failure = std::move(why);
        discard = discard || drop;
    }
};

// Judges a final response's head: whether its body continues the partial file, replaces it, or is
// refused.
bool CheckHead(Transfer& t) {
    const std::int64_t size = t.item->fileSize;
    if (t.status == 206) {
        if (t.offset == 0 || !t.range || t.range->first != t.offset || t.range->last != size - 1 ||
            (t.range->total >= 0 && t.range->total != size)) {
            t.Fail("the host answered the range request with the wrong part", true);
            return false;
        }
        if (t.contentLength && *t.contentLength != size - t.offset) {
            t.Fail("the host announces " + std::to_string(*t.contentLength) + " bytes for the rest", true);
            return false;
        }
        return true;
    }
    if (t.status != 200) {
        t.Fail("HTTP " + std::to_string(t.status), t.status == 416);
        return false;
    }
    if (t.contentLength && *t.contentLength != size) {
        t.Fail("the host announces " + std::to_string(*t.contentLength) + " bytes instead of " +
                   std::to_string(size),
               false);
        return false;
    }
    if (t.offset > 0) {
        // The host ignored the range: the file starts again.
        if (::ftruncate(t.fd, 0) != 0) {
            t.Fail(std::string("cannot truncate the partial file: ") + std::strerror(errno), true);
            return false;
        }
        *t.currentBytes -= t.written;
        t.written = 0;
        t.offset = 0;
    }
    return true;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // A new response (after a 100 Continue, say): forget what the last one said.
        t.range.reset();
        t.contentLength.reset();
        t.status = 0;
        curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &t.status);
    } else if (const auto value = HeaderValue(line, "content-range")) {
        t.range = ParseContentRange(*value);
    } else if (const auto value = HeaderValue(line, "content-length")) {
        t.contentLength = ParseNumber(*value);
    } else if (Trim(line).empty() && t.status >= 200) {
        t.checked = true;
        if (!CheckHead(t)) return 0;
    }
    return n;
}

std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (!t.checked) {
        t.Fail("the host sent a body before its head", false);
        return 0;
    }
    if (static_cast<std::int64_t>(n) > t.item->fileSize - t.written) {
        // Never more than the item: a hostile host cannot fill the disk.
        t.Fail("the host sent more than " + std::to_string(t.item->fileSize) + " bytes", true);
        return 0;
    }
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(t.fd, data + done, n - done, t.written + static_cast<std::int64_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            t.Fail(std::string("cannot write the partial file: ") + std::strerror(w < 0 ? errno : ENOSPC),
                   true);
            return 0;
        }
        done += static_cast<std::size_t>(w);
    }
    t.written += static_cast<std::int64_t>(n);
    *t.currentBytes += static_cast<std::int64_t>(n);
    return n;
}

// Checks finished files against their items and renames them into the cache, on a thread of its own so
// that hashing never holds up the transfers. Jobs keep their partial file open and locked until the
// rename. Results go back to the worker, which it wakes through the multi handle.
class Verifier {
public:
    struct Result {
        std::unique_ptr<Transfer> transfer;
        std::string failure;  // empty: the file is in the cache
    };

    Verifier(Downloader::Shared& shared, const fs::path& cache) : _shared(shared), _cache(cache) {
        _thread = std::thread([this] { Run(); });
    }
    ~Verifier() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    void Add(std::unique_ptr<Transfer> t) {
        {
            std::lock_guard lock(_mutex);
            _jobs.push_back(std::move(t));
            ++_outstanding;
        }
        _wake.notify_one();
    }
    std::vector<Result> TakeResults() {
        std::lock_guard lock(_mutex);
        _outstanding -= static_cast<int>(_results.size());
        return std::exchange(_results, {});
    }
    bool Idle() const {
        std::lock_guard lock(_mutex);
        return _outstanding == 0;
    }

private:
    void Run() {
        for (;;) {
            std::unique_ptr<Transfer> t;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
                if (_stopping) return;
                t = std::move(_jobs.front());
                _jobs.pop_front();
            }
            Result result{std::move(t), {}};
            try {
                result.failure = Check(*result.transfer);
            } catch (const std::exception& e) {
                result.failure = e.what();
            }
            {
                std::lock_guard lock(_mutex);
                _results.push_back(std::move(result));
            }
            curl_multi_wakeup(_shared.multi.get());
        }
    }

    std::string Check(Transfer& t) {
        Digest digest;
        if (!HashExisting(t.fd, t.written, digest))
            return std::string("cannot read the partial file: ") + std::strerror(errno);
        if (!Matches(digest, t.written, *t.item)) return "the CRC-32 or SHA-256 does not match";
        std::error_code ec;
        fs::rename(t.partial, _cache / t.item->fileName, ec);
        if (ec) return "cannot move into the cache: " + ec.message();
        ++_shared.completedCount;
        return {};
    }

    Downloader::Shared& _shared;
    const fs::path& _cache;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::deque<std::unique_ptr<Transfer>> _jobs;
    std::vector<Result> _results;
    int _outstanding = 0;
    std::thread _thread;  // last: it starts once the rest is made
};

class Worker {
public:
    Worker(Downloader::Shared& shared, const fs::path& cache, const std::vector<DownloadItem>& files,
           const DownloaderOptions& options)
        : _shared(shared),
          _cache(cache),
          _partials(cache / kPartialFolder),
          _files(files),
          _options(options),
          _tries(files.size(), 0),
          _announced(files.size(), false) {
        for (std::size_t i = 0; i < files.size(); ++i) _pending.push_back(i);
    }

    void Run() {
        // Every name is checked before anything is fetched or made.
        for (const auto& item : _files) {
            if (!IsSafeFileName(item.fileName) || item.fileName == kPartialFolder)
                return Fail(item.fileName, "not a safe file name in the cache");
            if (item.fileSize < 0) return Fail(item.fileName, "a negative size");
        }
        std::error_code ec;
        // A link in its place would send the partial files elsewhere.
        if (fs::is_symlink(fs::symlink_status(_partials, ec))) fs::remove(_partials, ec);
        fs::create_directories(_partials, ec);
        if (ec) return Fail("cache folder", "cannot create " + _partials.string() + ": " + ec.message());
        CURLM* multi = _shared.multi.get();
        const auto maxConcurrent = static_cast<std::size_t>(std::max(_options.maxConcurrent, 1));
        while (!_shared.stop && !_failed) {
            for (auto& result : _verifier.TakeResults()) {
                if (result.failure.empty()) continue;
                result.transfer->discard = true;
                Retry(*result.transfer, result.failure);
            }
            WakeWaiting();
            while (_active.size() < maxConcurrent && !_pending.empty() && !_failed && !_shared.stop) {
                const std::size_t index = _pending.front();
                _pending.pop_front();
                Start(index);
            }
            if (_active.empty() && _pending.empty() && _waiting.empty() && _verifier.Idle()) break;
            bool finished = false;
            if (!_active.empty()) {
                int running = 0;
                curl_multi_perform(multi, &running);
                int queued = 0;
                while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                    if (message->msg != CURLMSG_DONE) continue;
                    Finish(message->easy_handle, message->data.result);
                    finished = true;
                }
            }
            // A finished file frees a slot: fill it before waiting on the network again.
            if (!finished) curl_multi_poll(multi, nullptr, 0, PollMilliseconds(), nullptr);
        }
        for (auto& t : _active) {
            curl_multi_remove_handle(multi, t->easy.get());
            if (t->discard) RemoveFile(t->partial);
        }
        _active.clear();
        if (_failed) return;
        if (_shared.stop) return Fail("download", "cancelled");
        _shared.status = DownloadStatus::Succeed;
    }

private:
    void Fail(const std::string& what, const std::string& why) {
        {
            std::lock_guard lock(_shared.mutex);
            if (_shared.error.empty()) _shared.error = what + ": " + why;
        }
        _failed = true;
        _shared.status = DownloadStatus::Failed;
    }

    void Announce(std::size_t index) {
        if (_announced[index]) return;
        _announced[index] = true;
        std::lock_guard lock(_shared.mutex);
        _shared.started.push_back(index);
    }

    void Counted(const DownloadItem& item) {
        _shared.currentBytes += item.fileSize;
        ++_shared.completedCount;
    }

    // Opens and locks the partial file; nothing when another downloader holds it (the file then waits).
    std::unique_ptr<Transfer> Claim(std::size_t index) {
        const DownloadItem& item = _files[index];
        auto t = std::make_unique<Transfer>();
        t->index = index;
        t->item = &item;
        t->currentBytes = &_shared.currentBytes;
        t->partial = _partials / item.fileName;
        for (int attempt = 0; attempt < 10; ++attempt) {
            struct stat st {};
            if (::lstat(t->partial.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
                std::error_code ec;
                fs::remove_all(t->partial, ec);
            }
            t->fd = ::open(t->partial.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (t->fd < 0) {
                Retry(*t, std::string("cannot open the partial file: ") + std::strerror(errno));
                return nullptr;
            }
            if (::flock(t->fd, LOCK_EX | LOCK_NB) != 0) {
                _waiting.emplace_back(index, Clock::now() + std::chrono::milliseconds(50));
                return nullptr;
            }
            // The holder before us may have renamed or deleted the file between our open and lock: the
            // lock counts only if it is on the file the name now holds.
            struct stat held {};
            if (::fstat(t->fd, &held) == 0 && ::lstat(t->partial.c_str(), &st) == 0 &&
                held.st_ino == st.st_ino && held.st_dev == st.st_dev)
                return t;
            ::close(t->fd);
            t->fd = -1;
        }
        Retry(*t, "the partial file keeps changing");
        return nullptr;
    }

    void Start(std::size_t index) {
        const DownloadItem& item = _files[index];
        Announce(index);
        const fs::path target = _cache / item.fileName;
        if (VerifyFile(target, item)) return Counted(item);
        std::unique_ptr<Transfer> t = Claim(index);
        if (!t) return;
        // Whoever held the lock before may have finished the file.
        if (VerifyFile(target, item)) {
            RemoveFile(t->partial);
            return Counted(item);
        }
        struct stat st {};
        std::int64_t have = 0;
        // The bytes already there are checked with the rest once the file is whole.
        if (::fstat(t->fd, &st) == 0 && st.st_size <= item.fileSize) have = st.st_size;
        // Truncated only when it holds bytes: ext4 flushes a file truncated to nothing when it is closed.
        if (have == 0 && st.st_size > 0) {
            if (::ftruncate(t->fd, 0) != 0) return Retry(*t, "cannot truncate the partial file");
        }
        t->offset = have;
        t->written = have;
        _shared.currentBytes += have;
        if (have == item.fileSize) return Complete(std::move(t));  // every byte is here already

        const bool fallback = _tries[index] % 2 == 1 && !item.fallbackUrl.empty();
        const std::string& url = fallback ? item.fallbackUrl : item.mainUrl;
        t->easy.reset(curl_easy_init());
        CURL* e = t->easy.get();
        if (e == nullptr) return Retry(*t, "cannot start a transfer");
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kBufferBytes);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(_options.fileTimeout.count()));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_options.connectTimeout.count()));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(std::max<std::int64_t>(_options.stallTimeout.count(), 1)));
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        const std::string range = std::to_string(have) + "-";
        if (have > 0) curl_easy_setopt(e, CURLOPT_RANGE, range.c_str());  // curl keeps a copy
        if (curl_multi_add_handle(_shared.multi.get(), e) != CURLM_OK)
            return Retry(*t, "cannot start a transfer");
        _active.push_back(std::move(t));
    }

    void Finish(CURL* easy, CURLcode code) {
        const auto it = std::find_if(_active.begin(), _active.end(),
                                     [easy](const auto& t) { return t->easy.get() == easy; });
        if (it == _active.end()) return;
        std::unique_ptr<Transfer> t = std::move(*it);
        _active.erase(it);
        curl_multi_remove_handle(_shared.multi.get(), easy);
        if (code == CURLE_OK && t->failure.empty()) {
            if (!t->checked) return Retry(*t, "the host sent no answer");
            return Complete(std::move(t));
        }
        std::string why = t->failure;
        if (why.empty()) {
            why = curl_easy_strerror(code);
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            if (code == CURLE_HTTP_RETURNED_ERROR) why = "HTTP " + std::to_string(status);
            // The host holds fewer bytes than the partial file: resuming cannot succeed.
            if (status == 416) t->discard = true;
        }
        Retry(*t, why);
    }

    // Hands a whole file to the verifier, which renames it into the cache while it is still locked.
    void Complete(std::unique_ptr<Transfer> t) {
        if (t->written != t->item->fileSize) {
            t->discard = true;
            return Retry(*t, "received " + std::to_string(t->written) + " bytes instead of " +
                                 std::to_string(t->item->fileSize));
        }
        _verifier.Add(std::move(t));
    }

    // Ends a failed try: its bytes are given back, a partial file not worth resuming is deleted, and the
    // file waits a little and goes again or, out of tries, fails the batch.
    void Retry(Transfer& t, const std::string& why) {
        _shared.currentBytes -= t.written;
        // An empty partial file holds nothing to resume; the lock makes it ours to delete.
        if ((t.discard || t.written == 0) && t.fd >= 0) RemoveFile(t.partial);
        t.written = 0;
        if (++_tries[t.index] > _options.retries) return Fail(t.item->fileName, why);
        const auto pause = std::chrono::milliseconds(std::min(50 << std::min(_tries[t.index], 5), 1000));
        _waiting.emplace_back(t.index, Clock::now() + pause);
    }

    // Until the next waiting file may go again, at most 100 ms (cancel wakes the poll anyway).
    int PollMilliseconds() const {
        auto wait = std::chrono::milliseconds(100);
        const auto now = Clock::now();
        for (const auto& [index, when] : _waiting)
            wait = std::min(
                wait, std::chrono::ceil<std::chrono::milliseconds>(std::max(when - now, Clock::duration{})));
        return static_cast<int>(wait.count());
    }

    void WakeWaiting() {
        const auto now = Clock::now();
        for (auto it = _waiting.begin(); it != _waiting.end();) {
            if (it->second > now) {
                ++it;
                continue;
            }
            _pending.push_back(it->first);
            it = _waiting.erase(it);
        }
    }

    Downloader::Shared& _shared;
    const fs::path& _cache;
    const fs::path _partials;
    const std::vector<DownloadItem>& _files;
    const DownloaderOptions& _options;
    std::vector<int> _tries;
    std::vector<bool> _announced;
    std::deque<std::size_t> _pending;
    std::vector<std::pair<std::size_t, Clock::time_point>> _waiting;
    std::vector<std::unique_ptr<Transfer>> _active;
    bool _failed = false;
    Verifier _verifier{_shared, _cache};  // last: stopped and joined first
};

}  // namespace

Downloader::Downloader(fs::path cacheFolder, std::vector<DownloadItem> files, DownloaderOptions options)
    : _cacheFolder(std::move(cacheFolder)),
      _files(std::move(files)),
      _options(options),
      _shared(std::make_shared<Shared>()) {
    for (const auto& f : _files) _totalBytes += std::max<std::int64_t>(f.fileSize, 0);
}

Downloader::~Downloader() {
    Stop();
}

int Downloader::CurrentDownloadCount() const {
    return _shared->completedCount.load();
}

std::int64_t Downloader::CurrentDownloadBytes() const {
    return _shared->currentBytes.load();
}

float Downloader::Progress() const {
    if (_totalBytes <= 0 || _shared->status == DownloadStatus::Succeed) return 1.0f;
    const double ratio = static_cast<double>(CurrentDownloadBytes()) / static_cast<double>(_totalBytes);
    return static_cast<float>(std::clamp(ratio, 0.0, 1.0));
}

void Downloader::AddStartHandler(StartHandler handler) {
    if (handler) _handlers.push_back(std::move(handler));
}

void Downloader::BeginDownload() {
    if (_begun) return;
    _begun = true;
    if (_files.empty()) {
        _shared->status = DownloadStatus::Succeed;
        _shared->done = true;
        return;
    }
    static const bool hooked = [] {
        engine::FrameLoop::AddShutdownCallback([] {
            std::vector<Downloader*> live;
            {
                std::lock_guard lock(gLiveMutex);
                live = gLive;
            }
            for (Downloader* downloader : live) downloader->Stop();
        });
        return true;
    }();
    (void)hooked;
    net::detail::EnsureCurlGlobalInit();
    _shared->multi.reset(curl_multi_init());
    if (!_shared->multi) {
        _shared->error = "download: cannot start the transfers";
        _shared->status = DownloadStatus::Failed;
        _shared->done = true;
        return;
    }
    _shared->status = DownloadStatus::Processing;
    {
        std::lock_guard lock(gLiveMutex);
        gLive.push_back(this);
    }
    // The worker reads the downloader's files and options, which outlive it: Stop joins it.
    _worker = std::thread([shared = _shared.get(), this] {
        try {
            Worker(*shared, _cacheFolder, _files, _options).Run();
        } catch (const std::exception& e) {
            std::lock_guard lock(shared->mutex);
            if (shared->error.empty()) shared->error = std::string("download: ") + e.what();
            shared->status = DownloadStatus::Failed;
        } catch (...) {
            std::lock_guard lock(shared->mutex);
            if (shared->error.empty()) shared->error = "download: unknown error";
            shared->status = DownloadStatus::Failed;
        }
        shared->done = true;
    });
}

void Downloader::CancelDownload() {
    Stop();
}

void Downloader::Stop() {
    if (!_worker.joinable()) return;
    _shared->stop = true;
    curl_multi_wakeup(_shared->multi.get());
    _worker.join();
    std::lock_guard lock(gLiveMutex);
    gLive.erase(std::remove(gLive.begin(), gLive.end(), this), gLive.end());
}

bool Downloader::IsDone() {
    DeliverStarts();
    return _shared->done;
}

DownloadStatus Downloader::Status() {
    DeliverStarts();
    return _shared->status;
}

std::string Downloader::Error() const {
    std::lock_guard lock(_shared->mutex);
    return _shared->error;
}

void Downloader::DeliverStarts() {
    std::vector<std::size_t> started;
    {
        std::lock_guard lock(_shared->mutex);
        started.swap(_shared->started);
    }
    // A handler may add another; the index loop survives that.
    for (std::size_t index : started) {
        for (std::size_t h = 0; h < _handlers.size(); ++h)
            _handlers[h](_files[index].fileName, _files[index].fileSize);
    }
}

}  // namespace packages
