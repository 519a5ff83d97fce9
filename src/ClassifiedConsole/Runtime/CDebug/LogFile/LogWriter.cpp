#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"

#include <algorithm>
#include <string_view>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogStreamWriter.h"
#include "platform/engine/Utf.h"

std::optional<LogReader> LogWriter::Write(LogStreamWriter* writer) const {
    std::optional<LogReader> entry = WriteWithoutName(writer);
    if (entry) entry->logFileName = logFileName;
    return entry;
}

std::optional<LogReader> LogWriter::WriteWithoutName(LogStreamWriter* writer) const {
    if (writer == nullptr || !writer->IsOpen()) return std::nullopt;
    const std::string_view text = msgSb != nullptr ? std::string_view(*msgSb) : std::string_view(msg);
    const int64_t msgIndex = writer->SeekToEnd();
    writer->Write(text);
    writer->WriteLine();
    writer->Write(LogReader::END);
    writer->WriteLine();
    writer->Flush();

    LogReader entry;
    entry.instanceId = instanceId;
    entry.subSystem = logSubSystem;
    entry.level = level;
    entry.timeSpan = time;
    entry.msgIndex = msgIndex;
    entry.msgLength = static_cast<int32_t>(std::min<std::size_t>(engine::utf::Utf16Length(text), INT32_MAX));
    entry.stackTrackStartIndex = stackTrackStartIndex;
    return entry;
}
