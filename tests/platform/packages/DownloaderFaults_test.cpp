/*
 * Runs Downloader against a local FaultHost that breaks its answers on purpose, and checks what is
 * left in the cache, in the partial folder and in the host's record of requests. The fixture
 * serves one file of random bytes; a test sets a fault for it, starts a batch and waits with a
 * limit until the batch is done or has reached a known byte count. The groups cover faults that
 * pass, faults that never end, resuming from a partial file, and ending a batch that is stuck.
 */
#include <gtest/gtest.h>

#include <thread>

#include "DownloaderTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/packages/Downloader.h"
#include "support/FaultHost.h"

namespace {

using namespace downloadtest;
using lunvar::test::Fault;
using lunvar::test::FaultHost;
using lunvar::test::FaultRequest;
using packages::Downloader;
using packages::DownloadItem;
using packages::DownloadStatus;

constexpr std::size_t kSize = 600000;
const std::string kName = "asset_0123456789abcdef.bundle";

class FaultyHostTest : public DownloaderTest {
protected:
    FaultHost host;
    std::string bytes = RandomBytes(kSize, 42);

    // The base fixture is set up first. The file is then served under the same name that Item asks
    // for, so a test has only to add its fault.
    void SetUp() override {
        DownloaderTest::SetUp();
        host.AddFile(kName, bytes);
    }
    DownloadItem Item() const { return ItemFor(kName, bytes, host.Url(kName)); }
};

// Faults a host recovers from: the file still lands whole after the failed tries.
struct Recovery {
    const char* label;
    Fault fault;
    int times;
    // Bytes of the body sent before a reset or stall; it is left at 0 for the faults that do not
    // cut the body.
    std::size_t cutAt;
};

class RecoveryTest : public FaultyHostTest, public testing::WithParamInterface<Recovery> {};

TEST_P(RecoveryTest, FileLandsWholeAfterTheFailedTries) {
    const Recovery& c = GetParam();
    host.SetFault(kName, c.fault, c.times, c.cutAt);
    Downloader downloader(cache, {Item()}, QuickOptions());
    downloader.BeginDownload();
    ASSERT_TRUE(WaitDone(downloader));
    ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
    EXPECT_EQ(ReadFile(cache / kName), bytes);
    // Each faulty answer costs one request and the last one succeeds. WrongContentThrice therefore
    // needs QuickOptions to allow at least three retries.
    EXPECT_EQ(host.RequestCount(kName), c.times + 1);
    // Bytes from failed tries must not be counted twice: after a reset at 250000 the total is
    // still 600000.
    EXPECT_EQ(downloader.CurrentDownloadBytes(), static_cast<std::int64_t>(kSize));
    EXPECT_TRUE(Listing(partials).empty());
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Faults, RecoveryTest,
                         testing::Values(Recovery{"Status500Twice", Fault::Status500, 2, 0},
                                         Recovery{"ResetMidBody", Fault::ResetMidBody, 1, 250000},
                                         Recovery{"ResetBeforeAnyByte", Fault::ResetMidBody, 1, 0},
                                         Recovery{"Stall", Fault::StallBody, 1, 100000},
                                         Recovery{"WrongSize", Fault::WrongSize, 1, 0},
                                         Recovery{"WrongContent", Fault::WrongContent, 1, 0},
                                         Recovery{"WrongContentThrice", Fault::WrongContent, 3, 0},
                                         Recovery{"HugeHeaders", Fault::HugeHeaders, 1, 0},
                                         Recovery{"OversizedBody", Fault::OversizedBody, 1, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// A try cut short keeps its bytes; the next asks for the rest and gets only the rest.
TEST_F(FaultyHostTest, ResetAndStallAreResumedWithARangeForTheRest) {
    for (const Fault fault : {Fault::ResetMidBody, Fault::StallBody}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // A new host for each fault, so that its record holds this pass's requests only; the
        // item's address has to be pointed at it as well.
        FaultHost fresh;
        fresh.AddFile(kName, bytes);
        fresh.SetFault(kName, fault, 1, 300000);
        // A folder of its own keeps the file finished in the first pass from being found in the
        // second.
        const fs::path folder = cache / std::to_string(static_cast<int>(fault));
        auto item = Item();
        item.mainUrl = fresh.Url(kName);
        Downloader downloader(folder, {item}, QuickOptions());
        downloader.BeginDownload();
        ASSERT_TRUE(WaitDone(downloader));
        ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
        EXPECT_EQ(ReadFile(folder / kName), bytes);
        const auto requests = fresh.Requests(kName);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].range, "");
        EXPECT_EQ(requests[0].bodyBytes, 300000);
        // Offsets count from zero, so with bytes 0 to 299999 on disk the first one missing is
        // 300000. Status 206 confirms that the host sent a part and not the whole.
        EXPECT_EQ(requests[1].range, "bytes=300000-");
        EXPECT_EQ(requests[1].status, 206);
        EXPECT_EQ(requests[1].bodyBytes, static_cast<std::int64_t>(kSize - 300000));
    }
}

TEST_F(FaultyHostTest, CountersShowTheBytesOfAStalledTryWhileTheWorkerRuns) {
    host.SetFault(kName, Fault::StallBody, 1, 200000);
    auto options = QuickOptions();
    // Long enough for the test to see the counters standing at 200000 before the worker gives up
    // the try and resumes.
    options.stallTimeout = std::chrono::seconds(2);
    Downloader downloader(cache, {Item()}, options);
    downloader.BeginDownload();
    ASSERT_TRUE(WaitFor([&] { return downloader.CurrentDownloadBytes() == 200000; }));
    EXPECT_FALSE(downloader.IsDone());
    EXPECT_NEAR(downloader.Progress(), 200000.0 / kSize, 1e-6);
    EXPECT_EQ(downloader.CurrentDownloadCount(), 0);
    ASSERT_TRUE(WaitDone(downloader));
    EXPECT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
    EXPECT_EQ(downloader.CurrentDownloadCount(), 1);
}

// A partial file left by an earlier run: a host that ignores the range gives the whole file again, and
// a partial whose bytes are wrong is found out by the whole-file digest and fetched again from zero.
TEST_F(FaultyHostTest, PartialFileIsReplacedWhenTheHostIgnoresTheRangeOrTheBytesWereWrong) {
    WriteFile(partials / kName, bytes.substr(0, 100000));
    host.SetFault(kName, Fault::IgnoreRange, 1);
    {
        Downloader downloader(cache, {Item()}, QuickOptions());
        downloader.BeginDownload();
        ASSERT_TRUE(WaitDone(downloader));
        ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
        EXPECT_EQ(ReadFile(cache / kName), bytes);
        // The 200 answer to a range request is used as it is, not treated as a failed try. The old
        // 100000 bytes have to be dropped first; appending the whole body to them would give
        // 700000.
        ASSERT_EQ(host.RequestCount(kName), 1);
        EXPECT_EQ(host.Requests(kName)[0].range, "bytes=100000-");
        EXPECT_EQ(host.Requests(kName)[0].status, 200);
    }
    // The finished file is taken away so that the second batch has something to fetch.
    fs::remove(cache / kName);
    WriteFile(partials / kName, RandomBytes(100000, 999));
    {
        Downloader downloader(cache, {Item()}, QuickOptions());
        downloader.BeginDownload();
        ASSERT_TRUE(WaitDone(downloader));
        ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
        EXPECT_EQ(ReadFile(cache / kName), bytes);
        const auto requests = host.Requests(kName);
        // The host's record runs on from the first block, so index 0 is the earlier request. Here
        // the first request resumes after the bad bytes, the digest fails, and the second has no
        // range because the partial was thrown away.
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[1].range, "bytes=100000-");
        EXPECT_EQ(requests[2].range, "");
    }
}

// Faults that never end: the file fails after its tries, is not in the cache, and its partial is gone
// where keeping it would not help.
struct Failure {
    const char* label;
    Fault fault;
    const char* error;
};

class FailureTest : public FaultyHostTest, public testing::WithParamInterface<Failure> {};

TEST_P(FailureTest, FileFailsAfterItsTriesAndStaysOutOfTheCache) {
    const Failure& c = GetParam();
    host.SetFault(kName, c.fault, -1, 1000);
    auto options = QuickOptions();
    // Two retries on top of the first try make the three requests expected below.
    options.retries = 2;
    Downloader downloader(cache, {Item()}, options);
    downloader.BeginDownload();
    ASSERT_TRUE(WaitDone(downloader));
    EXPECT_EQ(downloader.Status(), DownloadStatus::Failed);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the file's name.
    EXPECT_EQ(downloader.Error().rfind(kName + ": ", 0), 0u) << downloader.Error();
    EXPECT_NE(downloader.Error().find(c.error), std::string::npos) << downloader.Error();
    EXPECT_EQ(host.RequestCount(kName), 3);
    EXPECT_FALSE(fs::exists(cache / kName));
    EXPECT_LT(downloader.Progress(), 1.0f);
    // A reset leaves a good beginning that a later try could continue, so the partial is not
    // required to be gone in that case.
    if (c.fault != Fault::ResetMidBody) {
        EXPECT_FALSE(fs::exists(partials / kName));
    }
    // The bound of 64 << 20 is 67108864 bytes, over a hundred times the expected size. It is loose
    // because data already on its way when the transfer is cut still counts as sent.
    if (c.fault == Fault::OversizedBody) {
        // The host is cut off near the expected size, not left to fill the disk.
        for (const FaultRequest& r : host.Requests(kName)) EXPECT_LT(r.bodyBytes, 64 << 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FailureTest,
                         testing::Values(Failure{"WrongContent", Fault::WrongContent, "does not match"},
                                         Failure{"WrongSize", Fault::WrongSize, "bytes instead of"},
                                         Failure{"Status500", Fault::Status500, "HTTP 500"},
                                         Failure{"OversizedBody", Fault::OversizedBody, "sent more than"},
                                         Failure{"ResetMidBody", Fault::ResetMidBody, ""}),
                         [](const auto& info) { return std::string(info.param.label); });

// A host that takes the request and never answers is a stall like any other.
TEST_F(FaultyHostTest, HostThatHoldsTheRequestTimesOut) {
    // Longer than the 20 seconds the test waits, so the batch can finish in time only through the
    // downloader's own time-out.
    host.SetDelay(std::chrono::seconds(30));
    auto options = QuickOptions();
    options.retries = 0;
    Downloader downloader(cache, {Item()}, options);
    downloader.BeginDownload();
    ASSERT_TRUE(WaitDone(downloader, std::chrono::seconds(20)));
    EXPECT_EQ(downloader.Status(), DownloadStatus::Failed);
    EXPECT_NE(downloader.Error().find("Timeout"), std::string::npos) << downloader.Error();
    EXPECT_EQ(host.RequestCount(kName), 1);
}

// The partial folder replaced by a link to a folder outside: the link goes, the files stay inside.
TEST_F(FaultyHostTest, LinkInPlaceOfThePartialFolderIsNotFollowed) {
    fs::create_directories(cache);
    fs::create_directory_symlink(outside, partials);
    // The reset makes the download leave a partial and resume it, so the partial folder is really
    // used while the link is in question.
    host.SetFault(kName, Fault::ResetMidBody, 1, 100000);
    Downloader downloader(cache, {Item()}, QuickOptions());
    downloader.BeginDownload();
    ASSERT_TRUE(WaitDone(downloader));
    ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
    EXPECT_EQ(ReadFile(cache / kName), bytes);
    EXPECT_FALSE(fs::is_symlink(partials));
    // The exact listing shows both that nothing was written through the link and that removing the
    // link did not delete what it pointed to.
    EXPECT_EQ(Listing(outside), std::vector<std::string>{"keep.txt"});
}

TEST_F(FaultyHostTest, MissingFileFailsWithTheStatusAndOtherFilesStayVerified) {
    host.AddFile("fine.bundle", "fine bytes");
    auto options = QuickOptions();
    options.retries = 1;
    // With one transfer at a time and the good file first in the list, that file is finished
    // before the missing one fails the batch.
    options.maxConcurrent = 1;
    Downloader downloader(cache,
                          {ItemFor("fine.bundle", "fine bytes", host.Url("fine.bundle")),
                           ItemFor("absent.bundle", "x", host.Url("absent.bundle"))},
                          options);
    downloader.BeginDownload();
    ASSERT_TRUE(WaitDone(downloader));
    EXPECT_EQ(downloader.Status(), DownloadStatus::Failed);
    EXPECT_EQ(downloader.Error(), "absent.bundle: HTTP 404");
    EXPECT_EQ(ReadFile(cache / "fine.bundle"), "fine bytes");
    EXPECT_EQ(downloader.CurrentDownloadCount(), 1);
}

TEST_F(FaultyHostTest, FallbackAddressServesTheSecondTry) {
    auto item = Item();
    // The good address is copied before mainUrl is overwritten. The new main address was never
    // added to the host, so the first try fails and the second goes to the fallback.
    item.fallbackUrl = item.mainUrl;
    item.mainUrl = host.Url("moved_away.bundle");
    Downloader downloader(cache, {item}, QuickOptions());
    downloader.BeginDownload();
    ASSERT_TRUE(WaitDone(downloader));
    ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
    EXPECT_EQ(host.RequestCount("moved_away.bundle"), 1);
    EXPECT_EQ(host.RequestCount(kName), 1);
}

// Cancel, destruction and engine shutdown all end a batch held up by a stalled host at once: its time-outs
// are ten minutes away, past the test's own limit, so a worker that waited for them fails the test.
enum class Ending { Cancel, Destroy, EngineShutdown };

class EndingTest : public FaultyHostTest, public testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, EndsAStalledBatchAtOnce) {
    // Only the shutdown case needs an engine, and it is booted before the downloader is made, so
    // that the shutdown finds the batch running.
    const bool engine = GetParam() == Ending::EngineShutdown;
    if (engine) {
        engine::BootOptions boot;
        boot.dataPath = temp.path() / "Data";
        boot.persistentDataFolder = temp.path() / "Persistent";
        boot.builtinResourcesPath = temp.path() / "Builtin";
        fs::create_directories(boot.dataPath);
        fs::create_directories(boot.builtinResourcesPath);
        engine::Engine::Boot(boot);
    }
    host.SetFault(kName, Fault::StallBody, -1, 50000);
    auto options = QuickOptions();
    options.stallTimeout = std::chrono::seconds(600);
    options.fileTimeout = std::chrono::seconds(600);
    // Held by pointer so that the Destroy case can run the destructor in the middle of the batch.
    auto downloader = std::make_unique<Downloader>(cache, std::vector<DownloadItem>{Item()}, options);
    downloader->BeginDownload();
    // Waits until the host has sent all it will send before the stall. Ending the batch sooner
    // might catch it before the transfer began and prove nothing.
    ASSERT_TRUE(WaitFor([&] { return downloader->CurrentDownloadBytes() == 50000; }));
    switch (GetParam()) {
        case Ending::Cancel:
            downloader->CancelDownload();
            EXPECT_TRUE(downloader->IsDone());
            EXPECT_EQ(downloader->Status(), DownloadStatus::Failed);
            EXPECT_EQ(downloader->Error(), "download: cancelled");
            // The bytes stay for a later resume.
            EXPECT_EQ(fs::file_size(partials / kName), 50000u);
            // A second cancel, after the batch has ended, has to be harmless.
            downloader->CancelDownload();
            break;
        case Ending::Destroy:
            downloader.reset();
            break;
        case Ending::EngineShutdown:
            // The downloader outlives the engine here: it is still asked for its state, and is
            // destroyed only when the test returns.
            engine::Engine::Shutdown();
            EXPECT_TRUE(downloader->IsDone());
            break;
    }
    // However the batch ended, the cut file must not appear in the cache under its final name.
    EXPECT_FALSE(fs::exists(cache / kName));
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingTest,
                         testing::Values(Ending::Cancel, Ending::Destroy, Ending::EngineShutdown),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Ending::Cancel:
                                     return std::string("Cancel");
                                 case Ending::Destroy:
                                     return std::string("Destroy");
                                 case Ending::EngineShutdown:
                                     return std::string("EngineShutdown");
                             }
                             // Reached only for a value outside the enumeration. The returns are
                             // all spelled as std::string because the lambda's return type is
                             // deduced and they must agree.
                             return std::string();
                         });

}  // namespace
