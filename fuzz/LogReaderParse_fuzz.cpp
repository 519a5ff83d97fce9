// Parses arbitrary index lines: never crashes, is broken exactly when a field does not read as its
// type, and a parsed entry written back as an index line parses to the same entry.
#include <sys/mman.h>
#include <unistd.h>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogStreamWriter.h"
#include "FuzzCheck.h"
#include "FuzzEngine.h"

namespace {

using fuzz_support::Check;

// Space and the characters from tab to carriage return, whatever the locale.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// An independent reading of one numeric field.
template <class T>
std::optional<T> Oracle(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // from_chars does not accept a leading plus, so it is removed here. A digit must follow: "+5"
    // reads as 5, while "+-5" is refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to use up the whole text: "12x" stops early and is refused, as are an empty
    // field and a value too large for T.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Starts out broken, so each early return in Expect reports a broken line. The name is a view into
// the parsed line, which must outlive this object.
struct Expected {
    bool broken = true;
    int64_t fields[7] = {};
    std::string_view name;
};

// Reads seven numbers, each ended by an underscore, and takes the rest as the name, which may be
// empty or hold underscores itself: "1_2_3_4_5_6_7_a_b" gives 1 to 7 and "a_b".
Expected Expect(std::string_view line) {
    Expected expected;
    std::string_view rest = line;
    for (int i = 0; i < 7; ++i) {
        const std::size_t separator = rest.find('_');
        if (separator == std::string_view::npos) return expected;
        const std::string_view piece = rest.substr(0, separator);
        // Fields 3 and 4, timeSpan and msgIndex, are 64 bits wide and the others 32. So 3000000000
        // is a good value there but makes the line broken in any other field.
        const bool wide = i == 3 || i == 4;
        std::optional<int64_t> value;
        if (wide) {
            value = Oracle<int64_t>(piece);
        } else if (const auto narrow = Oracle<int32_t>(piece)) {
            value = *narrow;
        }
        if (!value) return expected;
        expected.fields[i] = *value;
        rest.remove_prefix(separator + 1);
    }
    expected.broken = false;
    expected.name = rest;
    return expected;
}

void CheckEntry(const LogReader& entry, const Expected& expected) {
    Check(entry.IsBrokenReader == expected.broken, "broken exactly when a field does not read");
    // Numbers read before the bad field are not compared; a broken entry has to show these fixed
    // values instead.
    if (expected.broken) {
        Check(entry.subSystem == INT32_MIN && entry.logFileName == "Not_Classified", "broken entry");
        Check(entry.msg() == "Broken", "broken text");
        return;
    }
    Check(entry.instanceId == expected.fields[0], "instanceId");
    Check(entry.subSystem == expected.fields[1], "subSystem");
    Check(static_cast<int32_t>(entry.level) == expected.fields[2], "level");
    Check(entry.timeSpan == expected.fields[3], "timeSpan");
    Check(entry.msgIndex == expected.fields[4], "msgIndex");
    Check(entry.stackTrackStartIndex == expected.fields[5], "stackTrackStartIndex");
    Check(entry.msgLength == expected.fields[6], "msgLength");
    Check(entry.logFileName == expected.name, "logFileName");
}

// The line that LogReader::Write puts into an empty file, without the mark and the terminator.
std::string Written(const LogReader& entry) {
    // One in-memory file serves all inputs, so it is emptied before each write; otherwise bytes of
    // an earlier, longer line could remain.
    static const int fd = ::memfd_create("index", 0);
    Check(fd >= 0 && ::ftruncate(fd, 0) == 0, "scratch file");
    {
        // The inner scope destroys the writer before the file is measured and read.
        LogStreamWriter writer(fd);
        entry.Write(writer);
    }
    std::string bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    Check(::pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()), "read back");
    Check(bytes.starts_with(LogStreamWriter::ByteOrderMark) && bytes.ends_with('\n'), "mark and terminator");
    // Drops the three bytes of the mark and the final newline, four in all: 24 bytes leave a line
    // of 20.
    return bytes.substr(3, bytes.size() - 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::BootEngineOnce();
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const LogReader entry = LogReader::Parse(line);
    const Expected expected = Expect(line);
    CheckEntry(entry, expected);
    if (!entry.IsBrokenReader) {
        // Kept in a named string because the expectation built from it below holds a view into it.
        const std::string written = Written(entry);
        const LogReader again = LogReader::Parse(written);
        CheckEntry(again, Expect(written));
        Check(!again.IsBrokenReader, "a written line parses");
    }
    return 0;
}
