#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A UTF-8 text writer over one file descriptor that it does not own. Text is collected in a reusable
// byte buffer and reaches the file with one positioned write per Flush, so that a record and its end line
// (or one index line) land together. The writer keeps the end of the file itself: it reads it once and
// then counts what it wrote, since every append to its file goes through it under the logging lock. The
// first flush of a writer on an empty file puts the UTF-8 byte-order mark in front of its text; no other
// mark is ever written.
class LogStreamWriter {
public:
    static constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    static constexpr std::string_view LineTerminator = "\n";

    explicit LogStreamWriter(int fd);

    bool IsOpen() const { return _fd >= 0; }
    // Places the next flush at the end of the file and returns that byte offset.
    int64_t SeekToEnd();
    void Write(std::string_view text) { _buffer.append(text); }
    void Write(char c) { _buffer.push_back(c); }
    void WriteLine() { _buffer.append(LineTerminator); }
    // Writes what has been collected at the end of the file. Raises engine::IOException when the
    // file refuses it; the collected text is dropped either way.
    void Flush();
    // Forgets the descriptor; the writer writes nothing afterwards.
    void Close() { _fd = -1; }

private:
    int _fd;
    bool _haveWrittenPreamble = false;
    int64_t _end = -1;  // unknown until first needed
    // The first bytes are kept free for the byte-order mark, so that it never needs a second write.
    std::string _buffer;
};
