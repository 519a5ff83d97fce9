#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "ClassifiedConsole/Runtime/CDebug/CDebugConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/DecimalText.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/PlayerPreferences.h"

namespace fs = std::filesystem;

AtomicCallback<void()> ManagedLogFile::OnCurrentLogFileChanged;

namespace {

constexpr const char* LogFileIdKey = "LogFileId";
constexpr const char* IndexerName = "_Indexer_";
// How many archives after the current one may be in use by other processes before writing gives up.
constexpr int MaxArchivesInUseElsewhere = 64;

// Archives other than the current one that stay open, each with its index and text files: the rest are
// closed and opened again on demand, so that reading many archives cannot use up the descriptors that
// logging needs.
constexpr std::size_t MaxIdleArchives = 8;

struct State {
    int32_t _currentFileId = -1;
    std::unordered_map<int32_t, std::unique_ptr<LogFile>> logFileDic;
    // The open archives in the order of their last use, most recent last.
    std::vector<int32_t> recentlyUsed;
    // Every archive opened in this process and not deleted since, also those closed again.
    std::unordered_set<int32_t> opened;
};

void CloseAll(State& state) {
    for (auto& [number, file] : state.logFileDic) file->ReleaseIO();
    state.logFileDic.clear();
    state.recentlyUsed.clear();
    state.opened.clear();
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
    CloseAll(GetState());
    GetState()._currentFileId = -1;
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

// The number of an archive folder: only the canonical decimal text of a number names one ("03", "+4",
// " 5" and "-0" do not), since that is the only name the console gives its archives.
std::optional<int32_t> ArchiveNumber(const std::string& name) {
    const auto number = cdebug_detail::ParseDecimal(name, INT32_MIN, INT32_MAX);
    if (!number || std::to_string(*number) != name) return std::nullopt;
    return static_cast<int32_t>(*number);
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

// The number after an archive's. Wraps from the top of the range to 0: archive numbers stay
// non-negative, and the keep window continues across the wrap (IsLogFileIdKeep).
int32_t NextNumber(int32_t number) {
    return number == INT32_MAX ? 0 : number + 1;
}

// The write lock of an archive folder that this process does not write, held for the time of its
// deletion so that no other process begins writing it meanwhile.
class DeletionLock {
public:
    explicit DeletionLock(const fs::path& folder)
        : _fd(::open((folder / IndexerName).c_str(), O_RDONLY | O_CLOEXEC)) {
        _writtenElsewhere = _fd >= 0 && ::flock(_fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    }
    ~DeletionLock() {
        if (_fd >= 0) ::close(_fd);
    }
    DeletionLock(const DeletionLock&) = delete;
    DeletionLock& operator=(const DeletionLock&) = delete;

    // Another process holds the lock: it writes the archive (the same persistent-data folder used twice).
    bool WrittenElsewhere() const { return _writtenElsewhere; }

private:
    int _fd;
    bool _writtenElsewhere = false;
};

// The stored current number. When it is missing or unusable (a lost or corrupt preferences file, a value
// that is no number or is negative), the highest archive folder, so that pruning deletes nothing newer
// and the next rotation continues above it; 0 when there is none.
int32_t ReadCurrentNumber() {
    const int stored = engine::PlayerPreferences::GetInt(LogFileIdKey, -1);
    if (stored >= 0) return stored;
    int32_t highest = 0;
    for (const fs::path& folder : ListFolders(fs::absolute(LogFilePathConfig::root()))) {
        const auto number = ArchiveNumber(folder.filename().string());
        if (number) highest = std::max(highest, *number);
    }
    return highest;
}

}  // namespace

int32_t ManagedLogFile::currentFileId() {
    const std::lock_guard lock(CDebugLogLock());
    State& state = GetState();
    if (state._currentFileId == -1) state._currentFileId = ReadCurrentNumber();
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
    LogFile& current = GetOrCreateLogFile(currentFileId());
    if (current.IsLockedForWritingLocked() || current.LockForWriting()) return current;
    // Another process writes this archive (the same persistent-data folder used twice): this one moves on
    // to the next number whose lock is free, so that neither breaks the other's records.
    const int32_t taken = current.logFileId();
    int32_t number = taken;
    for (int tries = 0;; ++tries) {
        if (tries == MaxArchivesInUseElsewhere) {
            throw engine::IOException("no free log archive after " + std::to_string(taken) + " under " +
                                      LogFilePathConfig::root());
        }
        number = NextNumber(number);
        if (GetOrCreateLogFile(number).LockForWriting()) break;
    }
    currentFileId(number);
    engine::EngineLog::Log("[ManagedLogFile] log archive " + std::to_string(taken) +
                           " is written by another process; this process writes archive " +
                           std::to_string(number));
    return Current();
}

LogFile& ManagedLogFile::GetLogFile(int32_t logFileId) {
    const std::lock_guard lock(CDebugLogLock());
    return GetOrCreateLogFile(logFileId);
}

LogFile* ManagedLogFile::FindLogFile(int32_t logFileId) {
    const std::lock_guard lock(CDebugLogLock());
    if (GetState().logFileDic.contains(logFileId) || fs::is_directory(GetLogFilePath(logFileId)))
        return &GetOrCreateLogFile(logFileId);
    return nullptr;
}

LogFile& ManagedLogFile::GetOrCreateLogFile(int32_t logFileId) {
    State& state = GetState();
    std::vector<int32_t>& recent = state.recentlyUsed;
    const auto found = state.logFileDic.find(logFileId);
    if (found != state.logFileDic.end()) {
        // The record path asks for the current archive again and again: it is already the last one.
        if (recent.back() != logFileId) {
            recent.erase(std::find(recent.begin(), recent.end(), logFileId));
            recent.push_back(logFileId);
        }
        return *found->second;
    }
    auto file = std::make_unique<LogFile>(GetLogFilePath(logFileId), logFileId);
    LogFile& opened = *state.logFileDic.emplace(logFileId, std::move(file)).first->second;
    recent.push_back(logFileId);
    state.opened.insert(logFileId);
    CloseIdleArchives(logFileId);
    return opened;
}

void ManagedLogFile::CloseIdleArchives(int32_t inUse) {
    State& state = GetState();
    const int32_t current = currentFileId();
    while (state.logFileDic.size() > MaxIdleArchives + 1) {
        const auto idle = std::find_if(state.recentlyUsed.begin(), state.recentlyUsed.end(),
                                       [&](int32_t n) { return n != current && n != inUse; });
        if (idle == state.recentlyUsed.end()) return;
        const auto found = state.logFileDic.find(*idle);
        found->second->ReleaseIO();
        state.logFileDic.erase(found);
        state.recentlyUsed.erase(idle);
    }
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
    currentFileId(NextNumber(current));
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
    State& state = GetState();
    state.opened.erase(logFileId);
    const auto found = state.logFileDic.find(logFileId);
    if (found == state.logFileDic.end()) return;
    found->second->ReleaseIO();
    state.logFileDic.erase(found);
    std::erase(state.recentlyUsed, logFileId);
}

void ManagedLogFile::ReleaseAll() {
    CloseAll(GetState());
}

void ManagedLogFile::DeleteNoKeepLogFile() {
    for (const fs::path& folder : ListFolders(fs::absolute(LogFilePathConfig::root()))) {
        const auto number = ArchiveNumber(folder.filename().string());
        if (!number) continue;
        const int32_t logFileId = *number;
        if (logFileId < 0) {
            GetOrCreateLogFile(logFileId);
            continue;
        }
        if (IsLogFileIdKeep(logFileId)) continue;
        auto& dic = GetState().logFileDic;
        const auto open = dic.find(logFileId);
        const bool writtenHere = open != dic.end() && open->second->IsLockedForWritingLocked();
        std::optional<DeletionLock> deletionLock;
        if (!writtenHere && deletionLock.emplace(folder).WrittenElsewhere()) continue;
        ReleaseLogFile(logFileId);
        fs::remove_all(folder);
    }
}

bool ManagedLogFile::IsLogFileIdKeep(int32_t logFileId) {
    const std::lock_guard lock(CDebugLogLock());
    const int64_t current = currentFileId();
    const int64_t oldest = current - KeepCount();
    if (oldest < logFileId && logFileId <= current) return true;
    // After a wrap to 0 the window goes on at the top of the range: INT32_MAX stands just below 0.
    constexpr int64_t cycle = int64_t{INT32_MAX} + 1;
    return logFileId > current && oldest < logFileId - cycle;
}

bool ManagedLogFile::IsLogFileValid(int32_t logFileId) {
    const std::lock_guard lock(CDebugLogLock());
    return IsLogFileIdKeep(logFileId) && fs::is_directory(GetLogFilePath(logFileId));
}

std::vector<int32_t> ManagedLogFile::GetAvaliableArchivedLogFile() {
    const std::lock_guard lock(CDebugLogLock());
    std::vector<int32_t> numbers;
    const auto& opened = GetState().opened;
    numbers.assign(opened.begin(), opened.end());
    return numbers;
}

void ManagedLogFile::CleanUpManagedLogFile() {
    const std::lock_guard lock(CDebugLogLock());
    ReleaseAll();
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
