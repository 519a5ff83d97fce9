#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class LogFile;

namespace lunvar {

// Shows the console's records on the client's output, as the engine log's echo shows its lines: each
// record filed since the last frame (but those the console captured from the engine log, which has its
// own echo), as "[Console] <message>" without its stack, its control characters
// escaped. The console files to its archive only; a headless run would show none of the launch's lines
// without this. Main thread; hooked on the end of every frame while it lives.
class ConsoleEcho {
public:
    using Sink = std::function<void(std::string_view line)>;

    explicit ConsoleEcho(Sink sink);
    ~ConsoleEcho();
    ConsoleEcho(const ConsoleEcho&) = delete;
    ConsoleEcho& operator=(const ConsoleEcho&) = delete;

    // Writes the records filed since the last call.
    void Refresh();

private:
    void Take(LogFile& file, std::vector<std::string>& lines);

    Sink _sink;
    std::int32_t _fileId = 0;
    std::int32_t _shown = 0;
    int _callback = 0;
};

}  // namespace lunvar
