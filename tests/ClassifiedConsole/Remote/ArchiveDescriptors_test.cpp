#include <gtest/gtest.h>

#include <sys/resource.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/CDebugRemoteListener.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetRequestParam.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetResponseParam.h"
#include "support/ConsoleFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t Sub = 7;
constexpr int Archives = 300;

// Lowers the descriptor limit to what is open now plus spare, for the rest of the test.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t spare) {
        ::getrlimit(RLIMIT_NOFILE, &_saved);
        const auto open = static_cast<rlim_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
        rlimit limit = _saved;
        limit.rlim_cur = open + spare;
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &_saved); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit _saved{};
};

// An archive folder as an earlier run leaves it: two records in two text files.
void MakeArchive(int32_t number) {
    const fs::path folder = fs::path(LogFilePathConfig::root()) / std::to_string(number);
    fs::create_directories(folder);
    const std::string text = "archive " + std::to_string(number);
    std::ofstream(folder / "Res", std::ios::binary) << "\xEF\xBB\xBF" << text << "\n#End\n";
    std::ofstream(folder / "Net", std::ios::binary) << "\xEF\xBB\xBF" << text << "\n#End\n";
    const std::string length = std::to_string(text.size());
    std::ofstream(folder / "_Indexer_", std::ios::binary)
        << "\xEF\xBB\xBF"
        << "0_7_1_1700000000_0_" << length << "_" << length << "_Res\n"
        << "0_7_1_1700000000_0_" << length << "_" << length << "_Net\n";
}

class ArchiveDescriptors : public lunvar::test::ConsoleTest {
protected:
    LogFileNetResponseParam Ask(LogFileNetRequestParam request) {
        return LogFileNetResponseParam::FromJson(listener.PostHandler(request.ToJson()));
    }
    // Logging still files records: the current archive counts one more.
    void ExpectLoggingWorks() {
        const int32_t before = ManagedLogFile::Current().logCount();
        CDebug::Log("still logging 记录", Sub);
        EXPECT_EQ(ManagedLogFile::Current().logCount(), before + 1);
    }

    CDebugRemoteListener listener;
};

TEST_F(ArchiveDescriptors, ReadingManyArchivesRemotelyLeavesDescriptorsForLogging) {
    CDebug::Log("first", Sub);
    for (int32_t n = 1000; n < 1000 + Archives; ++n) MakeArchive(n);
    const DescriptorLimit limit(100);
    for (int round = 0; round < 2; ++round) {
        for (int32_t n = 1000; n < 1000 + Archives; ++n) {
            LogFileNetRequestParam count;
            count.IsGetLogCount = true;
            count.LogFileId = n;
            ASSERT_EQ(Ask(count).logCount, 2) << n;
            LogFileNetRequestParam range;
            range.IsGetLog = true;
            range.LogFileId = n;
            range.GetLogLength = 10;
            const auto answer = Ask(range);
            ASSERT_EQ(answer.remoteLogList.size(), 2u) << n;
            ASSERT_EQ(answer.remoteLogList[1].msg, "archive " + std::to_string(n));
            ASSERT_EQ(answer.remoteLogList[1].logFileName, "Net");
        }
    }
    ExpectLoggingWorks();
    LogFileNetRequestParam list;
    list.IsGetLogFileList = true;
    EXPECT_EQ(Ask(list).LogFileIdList.size(), static_cast<std::size_t>(Archives + 1));
}

TEST_F(ArchiveDescriptors, PruningOpensManyNegativeArchivesAndLoggingGoesOn) {
    for (int32_t n = -1; n >= -Archives; --n) MakeArchive(n);
    const DescriptorLimit limit(100);
    ManagedLogFile::Refresh();
    std::vector<int32_t> listed = ManagedLogFile::GetAvaliableArchivedLogFile();
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(Archives));
    ExpectLoggingWorks();
    LogFileNetRequestParam range;
    range.IsGetLog = true;
    range.LogFileId = -1;
    range.GetLogLength = 2;
    EXPECT_EQ(Ask(range).remoteLogList.at(0).msg, "archive -1");
}

}  // namespace
