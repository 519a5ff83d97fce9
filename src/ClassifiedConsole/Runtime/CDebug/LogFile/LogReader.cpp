/*
 * Turns an index entry into its line and back, and reads the record text the entry points to.
 * Write and Parse share the field order and the separator, so a change to one needs the same
 * change in the other. A line that cannot be parsed becomes a marked entry rather than an error,
 * which keeps one index position per parsed line.
 */
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"

#include <limits>
#include <optional>

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemEnumConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/DecimalText.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogIO.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogStreamWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/NumberString/NumberString.h"

namespace {

// The limits of T are the accepted range, so the cast cannot lose bits: 2147483648 is refused for
// an int32_t field and read for an int64_t one. On failure out keeps its value.
template <class T>
bool ParseField(std::string_view text, T& out) {
    const auto value =
        cdebug_detail::ParseDecimal(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!value) return false;
    out = static_cast<T>(*value);
    return true;
}

void WriteNumber(LogStreamWriter& writer, int64_t value) {
    const NumberString digits(value);
    for (int32_t i = digits.Length() - 1; i >= 0; --i) writer.Write(digits[i]);
}

}  // namespace

void LogReader::Write(LogStreamWriter& writer, std::string_view fileName) const {
    writer.SeekToEnd();
    WriteNumber(writer, instanceId);
    writer.Write(baseSpliter);
    for (const int64_t field : {int64_t{subSystem}, int64_t{static_cast<int32_t>(level)}, timeSpan, msgIndex,
                                int64_t{stackTrackStartIndex}, int64_t{msgLength}}) {
        WriteNumber(writer, field);
        writer.Write(baseSpliter);
    }
    writer.Write(fileName);
    writer.WriteLine();
    writer.Flush();
}

LogReader LogReader::Parse(std::string_view line) {
    std::string_view pieces[7];
    std::size_t start = 0;
    // Only the first seven separators count: "5_1_2_100_0_0_4_my_log" gives msgLength 4 and the
    // name "my_log".
    for (std::string_view& piece : pieces) {
        const std::size_t separator = line.find(baseSpliter, start);
        if (separator == std::string_view::npos) return GetBroken();
        piece = line.substr(start, separator - start);
        start = separator + 1;
    }
    LogReader reader;
    int32_t level = 0;
    if (!ParseField(pieces[0], reader.instanceId) || !ParseField(pieces[1], reader.subSystem) ||
        !ParseField(pieces[2], level) || !ParseField(pieces[3], reader.timeSpan) ||
        !ParseField(pieces[4], reader.msgIndex) || !ParseField(pieces[5], reader.stackTrackStartIndex) ||
        !ParseField(pieces[6], reader.msgLength)) {
        return GetBroken();
    }
    // The number is cast as it stands, without a check that LogLevel declares such a value.
    reader.level = static_cast<LogLevel>(level);
    reader.logFileName = line.substr(start);
    return reader;
}

LogReader LogReader::GetBroken() {
    LogReader reader;
    reader.subSystem = CDebugSubSystemEnumConfig::subSystemNullName;
    reader.logFileName =
        CDebugSubSystemEnumConfig::GetSubSystemName(CDebugSubSystemEnumConfig::subSystemNullName);
    reader.IsBrokenReader = true;
    return reader;
}

std::string LogReader::msg() const {
    if (IsBrokenReader || logIO == nullptr) return "Broken";
    // msgIndex counts bytes but msgLength counts UTF-16 units, so a character of 4 bytes adds 2 to
    // the length.
    return logIO->ReadLog(msgIndex, msgLength);
}

// Reads the text at once through msg(), so an entry without its file yields the message "Broken".
LogWriter LogReader::ToRemoteLog() const {
    LogWriter writer;
    writer.instanceId = instanceId;
    writer.logSubSystem = subSystem;
    writer.level = level;
    writer.time = timeSpan;
    writer.msg = msg();
    writer.stackTrackStartIndex = stackTrackStartIndex;
    writer.logFileName = logFileName;
    return writer;
}
