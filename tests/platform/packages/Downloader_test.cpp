/*
 * Runs whole download batches against local hosts and checks the cache folder, the counters and
 * the requests that reached the host. Tests that depend on ranges, transfer rate or the access log
 * use nginx; the others use FaultHost, which counts requests and can delay them. Each test puts
 * content on a host, describes it with ItemFor, begins the batch and polls until it is done before
 * it reads the status. Most of the checks on files compare exact bytes, and an empty partial
 * folder shows that nothing unfinished was left.
 */
#include "platform/packages/Downloader.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <thread>

#include "DownloaderTestSupport.h"
#include "support/FaultHost.h"
#include "support/FileSizeLimit.h"
#include "support/NginxServer.h"

namespace {

using namespace downloadtest;
using lunvar::test::Fault;
using lunvar::test::FaultHost;
using lunvar::test::NginxServer;
using packages::Downloader;
using packages::DownloadItem;
using packages::DownloadStatus;

// Adds the folder that nginx serves. It sits under the same temporary root as the cache but
// outside it, so a file found in the cache can only have come through a download or been put there
// by the test.
class NginxDownloaderTest : public DownloaderTest {
protected:
    fs::path root = temp.path() / "Host";

    // Files of varied sizes (an empty one included) in the host's folder, and their items.
    std::vector<DownloadItem> Serve(const NginxServer& host, int count,
                                    std::map<std::string, std::string>& files) {
        std::vector<DownloadItem> items;
        for (int i = 0; i < count; ++i) {
            const std::string name = "bundle_" + std::to_string(i) + ".bundle";
            // Sizes wrap at 300000: i = 0 gives an empty file, 1 gives 7919, 37 gives 293003 and
            // 38 gives 300922 - 300000 = 922. Small, large and empty files are thus mixed within
            // one batch.
            const std::string bytes =
                RandomBytes(static_cast<std::size_t>(i) * 7919 % 300000, static_cast<unsigned>(i));
            WriteFile(root / name, bytes);
            files[name] = bytes;
            items.push_back(ItemFor(name, bytes, host.Url(name)));
        }
        return items;
    }
};

// Checks the counters before, during and after a batch of 40 files. The values read while it runs
// can only be bounded, since they depend on timing; the exact ones are compared once IsDone
// returns true.
TEST_F(NginxDownloaderTest, ManyFilesInParallelLandVerifiedWithCountersAndStartsOnTheMainThread) {
    LUNVAR_REQUIRE_NGINX();
    fs::create_directories(root);
    NginxServer host(root);
    std::map<std::string, std::string> files;
    const auto items = Serve(host, 40, files);
    std::int64_t total = 0;
    for (const auto& item : items) total += item.fileSize;

    Downloader downloader(cache, items);
    EXPECT_EQ(downloader.Status(), DownloadStatus::None);
    EXPECT_EQ(downloader.TotalDownloadCount(), 40);
    EXPECT_EQ(downloader.TotalDownloadBytes(), total);
    std::map<std::string, std::int64_t> started;
    std::set<std::thread::id> handlerThreads;
    downloader.AddStartHandler([&](const std::string& name, std::int64_t size) {
        // emplace reports false in second when the name is already there, which is how a second
        // start of the same file shows up.
        EXPECT_TRUE(started.emplace(name, size).second) << name << " started twice";
        // Neither container has a lock. That is enough only because the handler is expected to run
        // on the test's own thread, which the comparison with handlerThreads below confirms.
        handlerThreads.insert(std::this_thread::get_id());
    });
    downloader.BeginDownload();
    downloader.BeginDownload();  // a second call does nothing
    float lastProgress = 0;
    while (!downloader.IsDone()) {
        const float progress = downloader.Progress();
        EXPECT_GE(progress, 0.0f);
        EXPECT_LE(progress, 1.0f);
        EXPECT_LE(downloader.CurrentDownloadBytes(), total);
        lastProgress = progress;
        std::this_thread::yield();
    }
    (void)lastProgress;
    ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
    EXPECT_EQ(downloader.Error(), "");
    EXPECT_EQ(downloader.CurrentDownloadCount(), 40);
    EXPECT_EQ(downloader.CurrentDownloadBytes(), total);
    EXPECT_EQ(downloader.Progress(), 1.0f);
    for (const auto& [name, bytes] : files) {
        EXPECT_EQ(ReadFile(cache / name), bytes) << name;
        EXPECT_EQ(started[name], static_cast<std::int64_t>(bytes.size())) << name;
    }
    // Equality with a one-element set fails both when the handler ran on another thread and when
    // it never ran.
    EXPECT_EQ(handlerThreads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(Listing(partials).empty());
    EXPECT_EQ(Listing(outside), std::vector<std::string>{"keep.txt"});
}

// The first 123456 bytes are already in the partial file, so the request must start at offset
// 123456 and the host must send 500000 - 123456 = 376544 bytes. The final comparison with the full
// content shows that the two pieces were joined at the right place.
TEST_F(NginxDownloaderTest, PartialFileIsResumedWithARangeAndOnlyTheRestIsSent) {
    LUNVAR_REQUIRE_NGINX();
    const std::string bytes = RandomBytes(500000, 7);
    WriteFile(root / "big.bundle", bytes);
    WriteFile(partials / "big.bundle", bytes.substr(0, 123456));
    NginxServer host(root);
    Downloader downloader(cache, {ItemFor("big.bundle", bytes, host.Url("big.bundle"))});
    downloader.BeginDownload();
    ASSERT_TRUE(WaitDone(downloader));
    ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
    EXPECT_EQ(ReadFile(cache / "big.bundle"), bytes);
    // A log line holds the status, the quoted Range header, the body bytes sent and the path.
    // Comparing the whole log also proves that there was exactly one request.
    EXPECT_EQ(host.AccessLog(), std::vector<std::string>{"206 \"bytes=123456-\" " +
                                                         std::to_string(500000 - 123456) + " /big.bundle"});
}

// A complete file counts wherever it lies: one waits in the partial folder and has to be moved
// into the cache, the other is in the cache already.
TEST_F(NginxDownloaderTest, FilesAlreadyCompleteAreTakenWithoutARequest) {
    LUNVAR_REQUIRE_NGINX();
    fs::create_directories(root);
    NginxServer host(root);  // serves nothing: any request would fail
    const std::string inPartial = RandomBytes(70000, 1), inCache = RandomBytes(30000, 2);
    WriteFile(partials / "whole.bundle", inPartial);
    WriteFile(cache / "cached.bundle", inCache);
    Downloader downloader(cache, {ItemFor("whole.bundle", inPartial, host.Url("whole.bundle")),
                                  ItemFor("cached.bundle", inCache, host.Url("cached.bundle"))});
    downloader.BeginDownload();
    ASSERT_TRUE(WaitDone(downloader));
    ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
    EXPECT_EQ(ReadFile(cache / "whole.bundle"), inPartial);
    EXPECT_EQ(downloader.CurrentDownloadCount(), 2);
    // Bytes found on disk count as downloaded too: 70000 + 30000 = 100000. Otherwise progress
    // would stop short of the total on a batch that needs no network.
    EXPECT_EQ(downloader.CurrentDownloadBytes(), 100000);
    EXPECT_TRUE(host.AccessLog().empty());
    EXPECT_TRUE(Listing(partials).empty());
}

// Two client processes on one persistent-data folder fetch the same package at once: each file is
// fetched once, by whichever locks its partial file first, and the other takes it from the cache.
TEST_F(NginxDownloaderTest, TwoProcessesOnOneCacheFolderFetchEachFileOnceAndBothSucceed) {
    LUNVAR_REQUIRE_NGINX();
    fs::create_directories(root);
    // Slow enough that the two batches overlap for every file.
    NginxServer host(root, "limit_rate 4m;");
    std::map<std::string, std::string> files;
    std::vector<DownloadItem> items;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "shared_" + std::to_string(i) + ".bundle";
        files[name] = RandomBytes(1 << 20, static_cast<unsigned>(100 + i));
        WriteFile(root / name, files[name]);
        items.push_back(ItemFor(name, files[name], host.Url(name)));
    }
    auto run = [&] {
        // The downloader is built inside the lambda, so each process makes its own after the fork
        // and shares only the folder and the host with the other.
        Downloader downloader(cache, items, QuickOptions());
        downloader.BeginDownload();
        return WaitDone(downloader) && downloader.Status() == DownloadStatus::Succeed;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit runs no destructors and no test teardown, so the child does not clean up the temporary
    // folder and the host while the parent still uses them. The exit code carries its result back.
    if (child == 0) ::_exit(run() ? 0 : 1);
    const bool parentOk = run();
    int status = 0;
    // The child is waited for before the parent's own result is checked, so it is reaped even when
    // the parent's batch failed, and the log is complete when it is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(parentOk);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const auto& [name, bytes] : files) EXPECT_EQ(ReadFile(cache / name), bytes) << name;
    std::map<std::string, int> whole;
    for (const auto& line : host.AccessLog()) {
        // rfind with position 0 is a prefix test. The prefix asks for status 200, no Range header
        // and the full 1 << 20 = 1048576 bytes, so a resumed or broken-off transfer fails here.
        EXPECT_EQ(line.rfind("200 \"-\" 1048576 /", 0), 0u) << line;
        ++whole[line.substr(line.rfind('/') + 1)];
    }
    // A name that was never requested reads as 0 through operator[], so this catches a missing
    // fetch as well as a double one.
    for (const auto& [name, bytes] : files) EXPECT_EQ(whole[name], 1) << name;
    EXPECT_TRUE(Listing(partials).empty());
}

// A cut-short write (a full disk) fails the try, drops its partial file and leaves the cache without it.
TEST_F(NginxDownloaderTest, FullDiskFailsTheFileAndLeavesNoPartialBehind) {
    LUNVAR_REQUIRE_NGINX();
    const std::string bytes = RandomBytes(1 << 20, 3);
    WriteFile(root / "big.bundle", bytes);
    NginxServer host(root);
    auto options = QuickOptions();
    options.retries = 1;
    Downloader downloader(cache, {ItemFor("big.bundle", bytes, host.Url("big.bundle"))}, options);
    {
        // The limit of 204800 bytes is far below the file's 1048576, so the write breaks off
        // partway. It covers only this block, so that the checks and the test's own output run
        // without it.
        lunvar::test::FileSizeLimit limit(200 * 1024);
        downloader.BeginDownload();
        ASSERT_TRUE(WaitDone(downloader));
    }
    EXPECT_EQ(downloader.Status(), DownloadStatus::Failed);
    EXPECT_NE(downloader.Error().find("big.bundle: cannot write the partial file"), std::string::npos)
        << downloader.Error();
    EXPECT_FALSE(fs::exists(cache / "big.bundle"));
    EXPECT_TRUE(Listing(partials).empty());
    // Bytes written before the failure are taken off again; a failed file adds nothing to the
    // counter.
    EXPECT_EQ(downloader.CurrentDownloadBytes(), 0);
}

// With a total of 0 bytes progress cannot be a plain quotient, as 0 / 0 is not a number. It has to
// read 1 even before the batch begins, and the empty files must still be created in the cache.
TEST_F(DownloaderTest, FilesOfZeroBytesInAllReportFullProgressAndSucceed) {
    FaultHost host;
    host.AddFile("empty_a.bundle", "");
    host.AddFile("empty_b.bundle", "");
    Downloader downloader(cache, {ItemFor("empty_a.bundle", "", host.Url("empty_a.bundle")),
                                  ItemFor("empty_b.bundle", "", host.Url("empty_b.bundle"))});
    EXPECT_EQ(downloader.TotalDownloadBytes(), 0);
    EXPECT_EQ(downloader.Progress(), 1.0f);
    downloader.BeginDownload();
    ASSERT_TRUE(WaitDone(downloader));
    ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
    EXPECT_EQ(downloader.Progress(), 1.0f);
    EXPECT_EQ(downloader.CurrentDownloadCount(), 2);
    EXPECT_TRUE(fs::is_regular_file(cache / "empty_a.bundle"));
    EXPECT_EQ(fs::file_size(cache / "empty_b.bundle"), 0u);
}

// There is no wait after BeginDownload: an empty list must be done by the first look. The earlier
// cancel must leave no trace either, or the batch would not end in Succeed.
TEST_F(DownloaderTest, NoFilesSucceedsAtOnceAndCancelBeforeBeginDoesNothing) {
    Downloader downloader(cache, {});
    downloader.CancelDownload();
    EXPECT_EQ(downloader.Status(), DownloadStatus::None);
    downloader.BeginDownload();
    EXPECT_TRUE(downloader.IsDone());
    EXPECT_EQ(downloader.Status(), DownloadStatus::Succeed);
    EXPECT_EQ(downloader.Progress(), 1.0f);
}

TEST_F(DownloaderTest, HonoursMaxConcurrent) {
    FaultHost host;
    host.SetDelay(std::chrono::milliseconds(60));
    std::vector<DownloadItem> items;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "f" + std::to_string(i) + ".bundle";
        const std::string bytes = RandomBytes(1000, static_cast<unsigned>(i));
        host.AddFile(name, bytes);
        items.push_back(ItemFor(name, bytes, host.Url(name)));
    }
    for (const int limit : {1, 4, 10}) {
        SCOPED_TRACE(limit);
        // A new host for each limit starts its peak count afresh; otherwise the peak from one
        // round would carry over into the next.
        FaultHost counting;
        // Held-back answers make requests overlap. Without the delay these 1000-byte files could
        // finish so quickly that the peak would say little.
        counting.SetDelay(std::chrono::milliseconds(60));
        auto mine = items;
        for (std::size_t i = 0; i < mine.size(); ++i) {
            // The same size and seed as above rebuild the same bytes, so the sizes and hashes in
            // the copied items still match and only the address has to change.
            counting.AddFile(mine[i].fileName, RandomBytes(1000, static_cast<unsigned>(i)));
            mine[i].mainUrl = counting.Url(mine[i].fileName);
        }
        auto options = QuickOptions();
        options.maxConcurrent = limit;
        // Each round needs its own folder. In a shared one the second round would find every file
        // in the cache and send no requests to count.
        const fs::path folder = cache / std::to_string(limit);
        Downloader downloader(folder, mine, options);
        downloader.BeginDownload();
        ASSERT_TRUE(WaitDone(downloader));
        ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
        EXPECT_LE(counting.MaxConcurrent(), limit);
        // The lower bound is 1 for a limit of 1 and 2 for 4 and 10. It shows that files do run in
        // parallel without requiring a slow machine to reach the full limit.
        EXPECT_GE(counting.MaxConcurrent(), std::min(limit, 2));
    }
}

// A name from a manifest is never a path: the batch fails before any request, and nothing outside the
// cache folder is made or changed.
TEST_F(DownloaderTest, UnsafeNamesFailBeforeAnyRequestAndTouchNothingOutside) {
    // Covers parent steps, separators of both kinds, an absolute path, control characters, the
    // partial folder's own name, bytes that are not UTF-8 (0xC3 needs a continuation byte and 0x28
    // is none) and a name longer than the usual 255 bytes. The NUL case passes its length of 15,
    // since a plain literal would end at "nul".
    const std::string names[] = {"../Outside/keep.txt",
                                 "../../escape.bundle",
                                 "sub/dir.bundle",
                                 "/tmp/absolute.bundle",
                                 "back\\slash.bundle",
                                 "..",
                                 ".",
                                 "",
                                 std::string("nul\0byte.bundle", 15),
                                 "line\nbreak.bundle",
                                 "bell\x07.bundle",
                                 "del\x7F.bundle",
                                 ".downloading",
                                 std::string("bad\xC3\x28utf8.bundle"),
                                 std::string(300, 'a')};
    for (const auto& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        FaultHost host;
        host.AddFile("good.bundle", "good");
        const auto before = Listing(temp.path());
        // The good item comes first and the bad one has a working address, so the zero request
        // count below holds only if all names are checked before the first download starts.
        Downloader downloader(cache, {ItemFor("good.bundle", "good", host.Url("good.bundle")),
                                      ItemFor(name, "evil", host.Url("good.bundle"))});
        downloader.BeginDownload();
        ASSERT_TRUE(WaitDone(downloader));
        EXPECT_EQ(downloader.Status(), DownloadStatus::Failed);
        EXPECT_NE(downloader.Error().find("not a safe file name"), std::string::npos) << downloader.Error();
        EXPECT_EQ(host.RequestCount("good.bundle"), 0);
        // The listing covers the whole temporary root, so even a new partial folder inside the
        // cache would show.
        EXPECT_EQ(Listing(temp.path()), before);
        EXPECT_EQ(ReadFile(outside / "keep.txt"), "untouched");
    }
}

TEST_F(DownloaderTest, NonAsciiNamesAreFilesLikeAnyOther) {
    FaultHost host;
    const std::string name = "\xE8\xB5\x84\xE6\xBA\x90_\xC3\xBC.bundle";  // CJK and a u-umlaut
    host.AddFile("plain.bundle", "text");
    // The item's name and the last part of its address differ, so this also shows that the file is
    // stored under fileName and not under a name taken from the address.
    Downloader downloader(cache, {ItemFor(name, "text", host.Url("plain.bundle"))});
    downloader.BeginDownload();
    ASSERT_TRUE(WaitDone(downloader));
    ASSERT_EQ(downloader.Status(), DownloadStatus::Succeed) << downloader.Error();
    EXPECT_EQ(ReadFile(cache / name), "text");
}

}  // namespace
