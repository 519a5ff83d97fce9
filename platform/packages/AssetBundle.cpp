/*
 * Reads a bundle from a stream into one buffer, checks its CRC-32, parses its table and hands out
 * views into that buffer. Both kinds of load drive the same state through Advance: the synchronous
 * one in a single call, the asynchronous one in a step per update stage from the pending list. A
 * state ends once, with either a bundle or an error, and the request object only reports what the
 * state holds.
 */
#include "platform/packages/AssetBundle.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <utility>

#include "platform/engine/Exceptions.h"
#include "platform/engine/FrameLoop.h"
#include "platform/packages/Checksums.h"
#include "platform/packages/detail/BundleLoad.h"
#include "platform/tasks/Awaitables.h"

namespace packages {

namespace {

// Before the task scheduler (0), so that a wait on a request sees it done in the stage that ended it.
constexpr int kStageOrder = -5;
// The parse reads the table from memory: no reason to go in small pieces there.
constexpr std::uint32_t kMemoryPieceSize = 1u << 20;

// Eight digits and the terminator fill the array; leading zeros are kept, so 0x1a reads
// "0000001a".
std::string Hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Pending asynchronous loads. Weak: a request that nobody holds any more stops touching its stream.
std::vector<std::weak_ptr<detail::BundleLoadState>>& Pending() {
    static std::vector<std::weak_ptr<detail::BundleLoadState>> pending;
    return pending;
}

void RunPending() {
    auto& pending = Pending();
    std::vector<std::weak_ptr<detail::BundleLoadState>> batch;
    // The list is emptied before the loop because a stream's Read may start another load, and its
    // push_back would invalidate an iteration over the list itself.
    batch.swap(pending);
    std::vector<std::weak_ptr<detail::BundleLoadState>> kept;
    for (auto& weak : batch) {
        const auto state = weak.lock();
        // The lock keeps the state alive for the whole step. Expired and finished loads are both
        // left out of kept, which is how they leave the list.
        if (state != nullptr && !state->Advance(kAsyncBundleBytesPerFrame)) kept.push_back(std::move(weak));
    }
    // Loads started while this ran wait for the next update stage.
    kept.insert(kept.end(), std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
    pending = std::move(kept);
}

// Gives the requests still alive an end, so that a wait on them does not stay open; Fail also
// clears the stream pointer, so no later step reads the caller's stream.
void EndPending() {
    auto pending = std::move(Pending());
    Pending().clear();
    for (auto& weak : pending) {
        if (const auto state = weak.lock()) state->Fail("the engine shut down before the bundle was loaded");
    }
}

void EnsureHooked() {
    // The static's initialiser runs once, so the callbacks are registered a single time however
    // many loads are started.
    static const bool hooked = [] {
        engine::FrameLoop::AddStageCallback(engine::Stage::Update, kStageOrder, &RunPending);
        engine::FrameLoop::AddShutdownCallback(&EndPending);
        return true;
    }();
    (void)hooked;
}

std::shared_ptr<detail::BundleLoadState> NewState(engine::Stream& stream, std::uint32_t crc,
                                                  std::uint32_t managedReadBufferSize) {
    auto state = std::make_shared<detail::BundleLoadState>();
    // Borrowed, not owned: the state clears the pointer as soon as reading ends or the load fails.
    state->stream = &stream;
    state->expectedCrc = crc;
    // A piece is read with a signed 32-bit count.
    const std::uint32_t size =
        managedReadBufferSize == 0 ? kDefaultManagedReadBufferSize : managedReadBufferSize;
    // A size of 3000000000 becomes 2147483647, so the cast to a signed count in Advance cannot
    // turn negative.
    state->pieceSize = std::min<std::uint32_t>(size, std::numeric_limits<std::int32_t>::max());
    return state;
}

}  // namespace

namespace detail {

// The first outcome stands: a call after the end changes nothing. The partly filled buffer is let
// go here, so a failed load does not keep the bundle's memory while its request lives on.
void BundleLoadState::Fail(std::string text) noexcept {
    if (done) return;
    done = true;
    stream = nullptr;
    buffer.reset();
    bundle.reset();
    error = std::move(text);
}

// Returns true once the load has ended, well or badly, and false when it needs another call. The
// budget is tested before a read, not after, so a step can overshoot by almost one piece: with a
// budget of 4194304 and full pieces of 3000000 it reads two, 6000000 bytes.
bool BundleLoadState::Advance(std::int64_t budget) noexcept {
    if (done) return true;
    try {
        if (!started) {
            started = true;
            // A position past the end counts as zero bytes left: the loop then reads nothing and
            // the empty buffer goes on to the checks below.
            const std::int64_t size = std::max<std::int64_t>(stream->Length() - stream->Position(), 0);
            if (size > kMaxBundleBytes) {
                Fail("the bundle stream holds " + std::to_string(size) +
                     " bytes, more than the largest bundle (" + std::to_string(kMaxBundleBytes) + ")");
                return true;
            }
            buffer = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size));
        }
        const std::uint64_t size = buffer->size();
        std::int64_t readNow = 0;
        while (filled < size && readNow < budget) {
            const auto want = static_cast<std::int32_t>(std::min<std::uint64_t>(pieceSize, size - filled));
            const std::span<std::uint8_t> piece(buffer->data() + filled, static_cast<std::size_t>(want));
            const std::int32_t got = stream->Read(piece, 0, want);
            // Must come before the count is used: a larger one would reach past the piece and push
            // filled beyond the buffer.
            if (got > want) {
                Fail("the bundle stream delivered " + std::to_string(got) + " bytes for a read of " +
                     std::to_string(want));
                return true;
            }
            // Without this a stream that delivers nothing would keep the loop going forever, as
            // neither filled nor readNow would grow.
            if (got <= 0) {
                Fail("the bundle stream ended after " + std::to_string(filled) + " of " +
                     std::to_string(size) + " bytes");
                return true;
            }
            // The checksum is carried from piece to piece over the bytes actually delivered, so
            // short reads are fine and no second pass is needed.
            crc = Crc32(piece.first(static_cast<std::size_t>(got)), crc);
            filled += static_cast<std::uint64_t>(got);
            readNow += got;
        }
        // The budget is used up; buffer, filled and crc keep their values, and the next call reads
        // on from there.
        if (filled < size) return false;

        stream = nullptr;
        // An expected value of 0 is compared like any other and does not switch the check off.
        if (crc != expectedCrc) {
            Fail("the bundle's CRC-32 is " + Hex8(crc) + ", " + Hex8(expectedCrc) + " was expected");
            return true;
        }
        MemoryByteSource source{std::span<const std::uint8_t>(*buffer)};
        std::string why;
        auto reader = BundleReader::Open(source, kMemoryPieceSize, &why);
        if (!reader) {
            Fail("the bytes are not a valid bundle: " + why);
            return true;
        }
        auto contents = std::make_shared<BundleContents>();
        contents->entries = reader->entries();
        contents->index.reserve(contents->entries.size());
        for (std::size_t i = 0; i < contents->entries.size(); ++i)
            contents->index.emplace(contents->entries[i].address, i);
        // Moved only after the reader has finished with the bytes. The state's own buffer is null
        // from here on.
        contents->bytes = std::move(buffer);
        bundle = std::make_shared<AssetBundle>(std::move(contents));
        // Set last: had an allocation above thrown with done already true, Fail would have
        // returned at once and left neither bundle nor error.
        done = true;
    } catch (const std::exception& e) {
        Fail(std::string("the bundle stream failed: ") + e.what());
    } catch (...) {
        Fail("the bundle stream failed");
    }
    return true;
}

}  // namespace detail

std::shared_ptr<AssetBundle> AssetBundle::LoadFromStream(engine::Stream& stream, std::uint32_t crc,
                                                         std::uint32_t managedReadBufferSize,
                                                         std::string* error) {
    const auto state = NewState(stream, crc, managedReadBufferSize);
    // The size cap of 2^31 bytes keeps the total far below this budget, so a single call ends the
    // load.
    state->Advance(std::numeric_limits<std::int64_t>::max());
    if (state->bundle == nullptr && error != nullptr) *error = state->error;
    return state->bundle;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromStreamAsync(
    engine::Stream& stream, std::uint32_t crc, std::uint32_t managedReadBufferSize) {
    EnsureHooked();
    auto state = NewState(stream, crc, managedReadBufferSize);
    // The list takes a weak reference and the request the only lasting strong one, so dropping the
    // request is what cancels the load.
    Pending().push_back(state);
    return std::make_shared<AssetBundleCreateRequest>(std::move(state));
}

AssetBundle::AssetBundle(std::shared_ptr<const detail::BundleContents> contents)
    : _contents(std::move(contents)) {}

const std::vector<BundleEntry>& AssetBundle::entries() const {
    return _contents->entries;
}

// The pointer leads into the shared entry table and is valid only as long as the bundle's contents
// are.
const BundleEntry* AssetBundle::Find(std::string_view address) const {
    const auto it = _contents->index.find(address);
    return it == _contents->index.end() ? nullptr : &_contents->entries[it->second];
}

std::optional<AssetBytes> AssetBundle::GetAssetBytes(std::string_view address) const {
    const BundleEntry* entry = Find(address);
    if (entry == nullptr) return std::nullopt;
    // The reader checked that the entry lies inside the buffer.
    const std::span<const std::uint8_t> all(*_contents->bytes);
    return AssetBytes{
        entry->kind, _contents->bytes,
        all.subspan(static_cast<std::size_t>(entry->offset), static_cast<std::size_t>(entry->size))};
}

const std::shared_ptr<const std::vector<std::uint8_t>>& AssetBundle::bytes() const {
    return _contents->bytes;
}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::shared_ptr<detail::BundleLoadState> state)
    : _state(std::move(state)) {}

bool AssetBundleCreateRequest::isDone() const {
    return _state->done;
}

std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() const {
    return _state->bundle;
}

const std::string& AssetBundleCreateRequest::error() const {
    return _state->error;
}

float AssetBundleCreateRequest::progress() const {
    // Asked first because an ended load has no buffer left, and would otherwise report 0.
    if (_state->done) return 1.0f;
    // No buffer exists before the first step, and an empty one would mean a division by zero. With
    // 3 of 12 MiB read the result is 0.25.
    if (_state->buffer == nullptr || _state->buffer->empty()) return 0.0f;
    return static_cast<float>(static_cast<double>(_state->filled) /
                              static_cast<double>(_state->buffer->size()));
}

tasks::Task<std::shared_ptr<AssetBundle>> WaitForBundle(std::shared_ptr<AssetBundleCreateRequest> request) {
    if (request == nullptr) throw engine::ArgumentNullException("request: no request was given");
    // A named awaiter: GCC 12 mishandles the lifetime of a capturing lambda made inside a co_await.
    auto loaded = tasks::WaitUntil([request] { return request->isDone(); });
    co_await loaded;
    if (request->assetBundle() == nullptr) throw engine::IOException(request->error());
    co_return request->assetBundle();
}

}  // namespace packages
