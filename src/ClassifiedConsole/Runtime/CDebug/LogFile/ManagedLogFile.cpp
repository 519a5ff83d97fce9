#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "ClassifiedConsole/Runtime/CDebug/CDebugConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/DecimalText.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/PlayerPreferences.h"

namespace fs = std::filesystem;

AtomicCallback<void()> ManagedLogFile::OnCurrentLogFileChanged;

namespace {

constexpr const char* LogFileIdKey = "LogFileId";
constexpr const char* IndexerName = "_Indexer_";

struct State {
    int32_t _currentFileId = -1;
    std::unordered_map<int32_t, std::unique_ptr<LogFile>> logFileDic;
};

void ReleaseAll(State& state) {
    for (auto& [number, file] : state.logFileDic) file->ReleaseIO();
    state.logFileDic.clear();
    state._currentFileId = -1;
}

void ReleaseAtShutdown();

// Never destroyed: threads may still log while the process exits, and nothing closes the files at exit.
State& GetState() {
    static State* state = [] {
        cdebug_detail::AddConsoleShutdownCallback(&ReleaseAtShutdown);
        return new State();
    }();
    return *state;
}

// The archives belong to the boot: the next one may have another persistent-data folder and number.
void ReleaseAtShutdown() {
    const std::lock_guard lock(CDebugLogLock());
    ReleaseAll(GetState());
}

int64_t KeepCount() {
    return std::max<int64_t>(1, CDebugSettings::Instance()->keepLogFileCount());
}

void InvokeChanged() {
    ManagedLogFile::OnCurrentLogFileChanged();
}

bool IsDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A folder name in the exact form "yyyy-MM-dd" naming a real date.
std::optional<std::chrono::sys_days> ParseDate(std::string_view name) {
    if (name.size() != 10 || name[4] != '-' || name[7] != '-') return std::nullopt;
    if (!IsDigits(name.substr(0, 4)) || !IsDigits(name.substr(5, 2)) || !IsDigits(name.substr(8, 2))) {
        return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t length) {
        return static_cast<int>(*cdebug_detail::ParseDecimal(name.substr(at, length), 0, 9999));
    };
    const int year = number(0, 4);
    if (year < 1) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(number(5, 2))},
                                           std::chrono::day{static_cast<unsigned>(number(8, 2))}};
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
}

std::chrono::sys_days LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::chrono::year_month_day today{std::chrono::year{local.tm_year + 1900},
                                            std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                            std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    return std::chrono::sys_days(today);
}

// The folders directly under path; none when it does not exist.
std::vector<fs::path> ListFolders(const fs::path& path) {
    std::vector<fs::path> folders;
    if (!fs::is_directory(path)) return folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        if (entry.is_directory()) folders.push_back(entry.path());
    }
    return folders;
}

}  // namespace

int32_t ManagedLogFile::currentFileId() {
    const std::lock_guard lock(CDebugLogLock());
    State& state = GetState();
    if (state._currentFileId == -1) state._currentFileId = engine::PlayerPreferences::GetInt(LogFileIdKey, 0);
    return state._currentFileId;
}

void ManagedLogFile::currentFileId(int32_t value) {
    engine::PlayerPreferences::SetInt(LogFileIdKey, value);
    // Saved at once: after a crash the next run must not reuse the number and mix into this archive.
    engine::PlayerPreferences::Save();
    GetState()._currentFileId = value;
}

LogFile& ManagedLogFile::Current() {
    const std::lock_guard lock(CDebugLogLock());
    return GetOrCreateLogFile(currentFileId());
}

LogFile& ManagedLogFile::GetLogFile(int32_t logFileId) {
    const std::lock_guard lock(CDebugLogLock());
    return GetOrCreateLogFile(logFileId);
}

LogFile& ManagedLogFile::GetOrCreateLogFile(int32_t logFileId) {
    auto& dic = GetState().logFileDic;
    const auto found = dic.find(logFileId);
    if (found != dic.end()) return *found->second;
    auto file = std::make_unique<LogFile>(GetLogFilePath(logFileId), logFileId);
    return *dic.emplace(logFileId, std::move(file)).first->second;
}

std::string ManagedLogFile::GetLogFilePath(int32_t fileId) {
    return (fs::path(LogFilePathConfig::root()) / std::to_string(fileId)).string();
}

void ManagedLogFile::WriteLog(const LogWriter& log) {
    const std::lock_guard lock(CDebugLogLock());
    if (Current().TempLogCount() >= CDebugSettings::Instance()->limitLogCount()) Archive();
    Current().AppendLog(log);
}

void ManagedLogFile::Archive() {
    const std::lock_guard lock(CDebugLogLock());
    const int32_t current = currentFileId();
    const fs::path folder = GetLogFilePath(current);
    if (!fs::is_directory(folder)) return;
    int files = 0;
    bool onlyIndex = true;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) continue;
        ++files;
        onlyIndex = onlyIndex && entry.path().filename() == IndexerName;
    }
    if (files == 1 && onlyIndex) return;
    // Wraps at the top of the range instead of overflowing.
    currentFileId(static_cast<int32_t>(static_cast<uint32_t>(current) + 1u));
    DeleteNoKeepLogFile();
    InvokeChanged();
}

void ManagedLogFile::TryArchiveOnPlay() {
    const std::lock_guard lock(CDebugLogLock());
    if (CDebugConfig::ArchiveOnPlay()) Archive();
}

void ManagedLogFile::Refresh() {
    const std::lock_guard lock(CDebugLogLock());
    DeleteNoKeepLogFile();
    InvokeChanged();
}

void ManagedLogFile::ReleaseLogFile(int32_t logFileId) {
    auto& dic = GetState().logFileDic;
    const auto found = dic.find(logFileId);
    if (found == dic.end()) return;
    found->second->ReleaseIO();
    dic.erase(found);
}

void ManagedLogFile::DeleteNoKeepLogFile() {
    for (const fs::path& folder : ListFolders(fs::absolute(LogFilePathConfig::root()))) {
        const auto number = cdebug_detail::ParseDecimal(folder.filename().string(), INT32_MIN, INT32_MAX);
        if (!number) continue;
        const auto logFileId = static_cast<int32_t>(*number);
        if (logFileId < 0) {
            GetOrCreateLogFile(logFileId);
            continue;
        }
        if (IsLogFileIdKeep(logFileId)) continue;
        ReleaseLogFile(logFileId);
        fs::remove_all(folder);
    }
}

bool ManagedLogFile::IsLogFileIdKeep(int32_t logFileId) {
    const std::lock_guard lock(CDebugLogLock());
    const int64_t current = currentFileId();
    return current - KeepCount() < logFileId && logFileId <= current;
}

bool ManagedLogFile::IsLogFileValid(int32_t logFileId) {
    const std::lock_guard lock(CDebugLogLock());
    return IsLogFileIdKeep(logFileId) && fs::is_directory(GetLogFilePath(logFileId));
}

std::vector<int32_t> ManagedLogFile::GetAvaliableArchivedLogFile() {
    const std::lock_guard lock(CDebugLogLock());
    std::vector<int32_t> numbers;
    for (const auto& [number, file] : GetState().logFileDic) numbers.push_back(number);
    return numbers;
}

void ManagedLogFile::CleanUpManagedLogFile() {
    const std::lock_guard lock(CDebugLogLock());
    auto& dic = GetState().logFileDic;
    for (auto& [number, file] : dic) file->ReleaseIO();
    dic.clear();
    const fs::path root = fs::absolute(LogFilePathConfig::root());
    if (fs::exists(root)) fs::remove_all(root);
    currentFileId(1);
    InvokeChanged();
}

void ManagedLogFile::DeleteNoKeepLogDir() {
    const std::lock_guard lock(CDebugLogLock());
    const std::chrono::sys_days today = LocalToday();
    for (const fs::path& folder : ListFolders(LogFilePathConfig::dateRoot())) {
        const std::string name = folder.filename().string();
        const auto date = ParseDate(name);
        if (!date) {
            engine::EngineLog::Log("字符串格式不正确，无法解析为日期。" + name);
            continue;
        }
        if ((today - *date).count() >= 3) fs::remove_all(folder);
    }
}
