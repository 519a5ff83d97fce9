#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/CDebugRemoteListener.h"

#include <exception>
#include <mutex>

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemEnumConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetRequestParam.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetResponseParam.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/RemoteListenerManager.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "ClassifiedConsole/Runtime/Cmd/Cmd.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"

namespace {

std::string& StoredPrefix() {
    static std::string prefix;
    return prefix;
}

// The end of a range as 32-bit arithmetic gives it, wrapping instead of overflowing.
int32_t WrappedEnd(int32_t start, int32_t length) {
    return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(length));
}

void FillRange(LogFileNetResponseParam& response, const LogFileNetRequestParam& request) {
    if (request.GetLogStartIndex < 0) {
        throw engine::ArgumentOutOfRangeException("[CDebugRemoteListener] GetLogStartIndex is negative: " +
                                                  std::to_string(request.GetLogStartIndex));
    }
    const std::lock_guard lock(CDebugLogLock());
    // A number without a folder reads as an empty archive: a request never creates one.
    LogFile* file = ManagedLogFile::FindLogFile(request.LogFileId);
    if (file == nullptr) return;
    const int32_t count = file->logCount();
    const int32_t end = WrappedEnd(request.GetLogStartIndex, request.GetLogLength);
    for (int32_t p = request.GetLogStartIndex; p < end && p < count; ++p) {
        response.remoteLogList.push_back((*file)[p].ToRemoteLog());
    }
}

void FillSubSystems(LogFileNetResponseParam& response) {
    const std::lock_guard lock(CDebugLogLock());
    for (const int32_t key : CDebugSubSystemEnumConfig::GetAllSubSystemList()) {
        response.subSystemKey.push_back(key);
        response.subSystemName.push_back(CDebugSubSystemEnumConfig::GetSubSystemName(key));
        response.subSystemLabel.push_back(CDebugSubSystemEnumConfig::GetSubSystemLabel(key));
    }
}

}  // namespace

CDebugRemoteListener::CDebugRemoteListener() : _port(CDebugSettings::Instance()->port()) {}

CDebugRemoteListener::~CDebugRemoteListener() = default;

std::string CDebugRemoteListener::Start(bool ignoreEditor) {
    if (ignoreEditor && engine::Application::isEditor()) return {};
    RemoteListenerManager* manager = nullptr;
    try {
        manager = &RemoteListenerManager::Instance();
    } catch (const std::exception& e) {
        // No route to learn the local address from: nothing listens, and a later Start probes again.
        engine::EngineLog::LogException(e);
        StoredPrefix().clear();
        return {};
    }
    std::string prefix = manager->StartListener(std::make_shared<CDebugRemoteListener>());
    StoredPrefix() = prefix;
    return prefix;
}

const std::string& CDebugRemoteListener::ListeningIpAddress() {
    return StoredPrefix();
}

std::string CDebugRemoteListener::GetHandler(const std::vector<std::string>& /*paramArray*/) {
    return "Get";
}

const std::string& CDebugRemoteListener::identity() const {
    static const std::string text = IdentityText;
    return text;
}

std::string CDebugRemoteListener::PostHandler(const std::string& param) {
    const LogFileNetRequestParam request = LogFileNetRequestParam::FromJson(param);
    LogFileNetResponseParam response;
    if (!request.Cmd.empty()) {
        if (!cmdExecuter) cmdExecuter = std::make_unique<Cmd>();
        cmdExecuter->cmdContent(request.Cmd);
        response.cmdExecuteSuccess = cmdExecuter->ExecuteCmd();
    } else if (request.IsGetLogFileList) {
        const std::lock_guard lock(CDebugLogLock());
        response.currentLogFileID = ManagedLogFile::currentFileId();
        response.LogFileIdList = ManagedLogFile::GetAvaliableArchivedLogFile();
    } else if (request.IsGetLogCount) {
        const std::lock_guard lock(CDebugLogLock());
        LogFile* file = ManagedLogFile::FindLogFile(request.LogFileId);
        response.logCount = file != nullptr ? file->logCount() : 0;
    } else if (request.IsGetLog) {
        FillRange(response, request);
    } else if (request.IsGetSubSystem) {
        FillSubSystems(response);
    } else {
        return {};
    }
    return response.ToJson();
}
