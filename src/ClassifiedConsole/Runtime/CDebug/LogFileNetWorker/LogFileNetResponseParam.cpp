#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetResponseParam.h"

#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/RemoteJson.h"
#include "platform/engine/Exceptions.h"

using cdebug_detail::ReadRemoteField;
using cdebug_detail::RemoteJson;

namespace {

RemoteJson RecordJson(const LogWriter& record) {
    RemoteJson json = RemoteJson::object();
    json["instanceId"] = record.instanceId;
    json["logSubSystem"] = record.logSubSystem;
    json["level"] = static_cast<int32_t>(record.level);
    json["time"] = record.time;
    json["msg"] = record.msgSb != nullptr ? *record.msgSb : record.msg;
    json["stackTrackStartIndex"] = record.stackTrackStartIndex;
    json["logFileName"] = record.logFileName;
    return json;
}

LogWriter RecordFromJson(const RemoteJson& json) {
    if (!json.is_object()) throw engine::FormatException("A record of \"remoteLogList\" is not an object");
    LogWriter record;
    int32_t level = static_cast<int32_t>(record.level);
    ReadRemoteField(json, "instanceId", record.instanceId);
    ReadRemoteField(json, "logSubSystem", record.logSubSystem);
    ReadRemoteField(json, "level", level);
    ReadRemoteField(json, "time", record.time);
    ReadRemoteField(json, "msg", record.msg);
    ReadRemoteField(json, "stackTrackStartIndex", record.stackTrackStartIndex);
    ReadRemoteField(json, "logFileName", record.logFileName);
    record.level = static_cast<LogLevel>(level);
    return record;
}

}  // namespace

std::string LogFileNetResponseParam::ToJson() const {
    RemoteJson records = RemoteJson::array();
    for (const LogWriter& record : remoteLogList) records.push_back(RecordJson(record));
    RemoteJson json = RemoteJson::object();
    json["currentLogFileID"] = currentLogFileID;
    json["LogFileIdList"] = LogFileIdList;
    json["logCount"] = logCount;
    json["remoteLogList"] = std::move(records);
    json["subSystemKey"] = subSystemKey;
    json["subSystemName"] = subSystemName;
    json["subSystemLabel"] = subSystemLabel;
    json["cmdExecuteSuccess"] = cmdExecuteSuccess;
    return cdebug_detail::DumpRemoteJson(json);
}

LogFileNetResponseParam LogFileNetResponseParam::FromJson(const std::string& json) {
    const RemoteJson object = cdebug_detail::ParseRemoteObject(json);
    LogFileNetResponseParam param;
    ReadRemoteField(object, "currentLogFileID", param.currentLogFileID);
    ReadRemoteField(object, "LogFileIdList", param.LogFileIdList);
    ReadRemoteField(object, "logCount", param.logCount);
    if (const auto it = object.find("remoteLogList"); it != object.end() && !it->is_null()) {
        if (!it->is_array()) throw engine::FormatException("The field \"remoteLogList\" is not a list");
        for (const auto& item : *it) param.remoteLogList.push_back(RecordFromJson(item));
    }
    ReadRemoteField(object, "subSystemKey", param.subSystemKey);
    ReadRemoteField(object, "subSystemName", param.subSystemName);
    ReadRemoteField(object, "subSystemLabel", param.subSystemLabel);
    ReadRemoteField(object, "cmdExecuteSuccess", param.cmdExecuteSuccess);
    return param;
}
