#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetRequestParam.h"

#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/RemoteJson.h"

using cdebug_detail::ReadRemoteField;
using cdebug_detail::RemoteJson;

std::string LogFileNetRequestParam::ToJson() const {
    RemoteJson json = RemoteJson::object();
    json["IsGetLogFileList"] = IsGetLogFileList;
    json["IsGetLogCount"] = IsGetLogCount;
    json["IsGetLog"] = IsGetLog;
    json["IsGetSubSystem"] = IsGetSubSystem;
    json["Cmd"] = Cmd;
    json["LogFileId"] = LogFileId;
    json["GetLogStartIndex"] = GetLogStartIndex;
    json["GetLogLength"] = GetLogLength;
    return cdebug_detail::DumpRemoteJson(json);
}

LogFileNetRequestParam LogFileNetRequestParam::FromJson(const std::string& json) {
    const RemoteJson object = cdebug_detail::ParseRemoteObject(json);
    LogFileNetRequestParam param;
    ReadRemoteField(object, "IsGetLogFileList", param.IsGetLogFileList);
    ReadRemoteField(object, "IsGetLogCount", param.IsGetLogCount);
    ReadRemoteField(object, "IsGetLog", param.IsGetLog);
    ReadRemoteField(object, "IsGetSubSystem", param.IsGetSubSystem);
    ReadRemoteField(object, "Cmd", param.Cmd);
    ReadRemoteField(object, "LogFileId", param.LogFileId);
    ReadRemoteField(object, "GetLogStartIndex", param.GetLogStartIndex);
    ReadRemoteField(object, "GetLogLength", param.GetLogLength);
    return param;
}
