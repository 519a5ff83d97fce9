#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A UTF-8 text writer over one file descriptor that it does not own. Text is collected in a reusable
// byte buffer and reaches the file with one positioned write per Flush, so that a record and its end line
// (or one index line) land together. The writer keeps the end of the file itself: it reads it once and
// then counts what it wrote, since every append to its file goes through it under the logging lock. A
// flush into an empty file puts the UTF-8 byte-order mark in front of its text; no other mark is ever
// written.
class LogStreamWriter {
public:
    static constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    static constexpr std::string_view LineTerminator = "\n";

    explicit LogStreamWriter(int fd);

    bool IsOpen() const { return _fd >= 0; }
    // Places the next flush at the end of the file and returns the byte offset at which its text begins.
    int64_t SeekToEnd();
    void Write(std::string_view text) { _buffer.append(text); }
    void Write(char c) { _buffer.push_back(c); }
    void WriteLine() { _buffer.append(LineTerminator); }
    // Writes what has been collected at the end of the file. Raises engine::IOException when the
    // file refuses it; the collected text is dropped either way, and what of it reached the file is cut
    // off again, so the next flush starts where this one did (or, when the cut fails, on a fresh line).
    void Flush();
    // Makes the next flush begin with a line terminator (for a file found ending in a torn line).
    void StartOnFreshLine() { _freshLine = true; }
    // Forgets the descriptor; the writer writes nothing afterwards.
    void Close() { _fd = -1; }

private:
    // Undoes a flush that reached the file only in part.
    void CutBack(int64_t start, std::size_t landed, char lastLanded);

    int _fd;
    // The file ends inside a line: the next flush puts a line terminator in front of its text.
    bool _freshLine = false;
    int64_t _end = -1;  // unknown until first needed
    // The first bytes are kept free for the byte-order mark or a line terminator, so that neither needs a
    // second write.
    std::string _buffer;
};
