#include "ClassifiedConsole/Runtime/CDebug/LogWriterFactory.h"

#include <chrono>
#include <filesystem>
#include <mutex>

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemEnumConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StackTrace.h"

namespace {

// Length of the data folder's name, "Assets", which the project folder path leaves out.
constexpr std::size_t DataFolderNameLength = 6;

std::string g_dataFullPath;
bool g_hasDataFullPath = false;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

}  // namespace

std::string& LogWriterFactory::BuildLogMsg(std::string& builder, std::string_view msg, int32_t msgLineCount,
                                           int32_t skipLine) {
    static_cast<void>(msgLineCount);
    builder.clear();
    builder.append(msg);
    builder += LineTerminator;
    builder += engine::StackTrace::Capture(skipLine, CDebugSettings::Instance()->msgWithFileInfo);
    return builder;
}

std::string& LogWriterFactory::BuildLogMsgWithIn(std::string& builder, std::string_view msg,
                                                 std::string_view stack, int32_t msgLineCount) {
    builder.clear();
    builder.append(msg);
    builder += LineTerminator;
    if (msgLineCount == -1) {
        builder.append(stack);
        return builder;
    }
    if (msgLineCount == 0) return builder;
    int64_t appended = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = stack.find('\n', start);
        const std::string_view piece =
            stack.substr(start, end == std::string_view::npos ? stack.npos : end - start);
        builder.append(piece);
        builder += LineTerminator;
        ++appended;
        if (appended == msgLineCount || end == std::string_view::npos) break;
        start = end + 1;
    }
    builder.pop_back();
    return builder;
}

LogWriter& LogWriterFactory::CreateLogWriter(LogWriter& logWriter, LogLevel logLevel, int32_t instanceId,
                                             int32_t subSystem) {
    logWriter.instanceId = instanceId;
    logWriter.logSubSystem = subSystem;
    const int32_t fileSubSystem =
        CDebugSettings::Instance()->SplitLogFile ? subSystem : CDebugSubSystemEnumConfig::subSystemNullName;
    // Assigned, not rebuilt, so that a reused writer keeps its capacity.
    logWriter.logFileName = CDebugSubSystemEnumConfig::GetSubSystemName(fileSubSystem);
    logWriter.level = logLevel;
    logWriter.time = Now();
    return logWriter;
}

int64_t LogWriterFactory::LocalWallClockSeconds(std::time_t utcTime) {
    std::tm local{};
    if (localtime_r(&utcTime, &local) == nullptr) return static_cast<int64_t>(utcTime);
    const int64_t days =
        DaysFromCivil(static_cast<int64_t>(local.tm_year) + 1900, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday));
    return days * 86400 + static_cast<int64_t>(local.tm_hour) * 3600 +
           static_cast<int64_t>(local.tm_min) * 60 + static_cast<int64_t>(local.tm_sec);
}

int64_t LogWriterFactory::Now() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    return LocalWallClockSeconds(static_cast<std::time_t>(seconds));
}

void LogWriterFactory::InitDataFullPath() {
    const std::lock_guard lock(CDebugLogLock());
    std::string full = std::filesystem::absolute(engine::Application::dataPath()).string();
    full.resize(full.size() > DataFolderNameLength ? full.size() - DataFolderNameLength : 0);
    g_dataFullPath = std::move(full);
    g_hasDataFullPath = true;
}

const std::string& LogWriterFactory::dataFullPath() {
    const std::lock_guard lock(CDebugLogLock());
    if (!g_hasDataFullPath) InitDataFullPath();
    return g_dataFullPath;
}

std::string LogWriterFactory::TryRootToEngineDataPath(const std::string& filePath) {
    const std::string& root = dataFullPath();
    // An empty root would match everywhere and remove nothing.
    if (root.empty() || !filePath.starts_with(root)) return filePath;
    std::string result;
    result.reserve(filePath.size());
    std::size_t start = 0;
    for (std::size_t at = filePath.find(root); at != std::string::npos; at = filePath.find(root, start)) {
        result.append(filePath, start, at - start);
        start = at + root.size();
    }
    result.append(filePath, start);
    return result;
}
