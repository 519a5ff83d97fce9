#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/engine/EngineLog.h"

namespace lunvar {

// The loading view's status text and bar as one line of the client's output. On a terminal the line is
// redrawn in place, and the engine log's terminal echo goes through it: a log line clears the progress
// line, is written to the error stream, and the progress line is drawn again below it, so the two never
// run into each other. Elsewhere (a pipe, a file) each change is a plain line of its own and the engine
// log keeps its own echo. Show and Hide run on the main thread; log lines may come from any thread.
class ProgressLine {
public:
    // terminal: redraw in place and take over the engine log's terminal echo until Finish.
    ProgressLine(std::FILE* out, std::FILE* err, bool terminal);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows the status text (control characters escaped) and the fill, which is shown clamped to 0..1;
    // writes only when the line's text changes.
    void Show(std::string_view status, float fill);
    // The view is hidden: the line leaves the terminal; in plain output nothing is written, and the next
    // Show writes its line again.
    void Hide();
    // One line of text on the error stream (the line break is added), written as a log line is: on a
    // terminal the progress line is cleared first and drawn again below it. Any thread.
    void WriteNote(std::string_view text);
    // Leaves the last line on the terminal with a line break and gives the echo back to the engine log.
    void Finish();

    // "<status> [######--------------]  30%": 20 cells and the whole percent of the clamped fill.
    static std::string Format(std::string_view status, float fill);

private:
    // Shared with the log subscription, which another thread may still be calling after Finish.
    struct Output {
        Output(std::FILE* o, std::FILE* e, bool t) : out(o), err(e), terminal(t) {}
        std::FILE* out;
        std::FILE* err;
        bool terminal;
        std::mutex mutex;
        std::string line;    // what Show asked for; empty while hidden
        bool drawn = false;  // line stands on the terminal, or was written as a plain line
        bool finished = false;

        void Draw();
        void WriteLog(engine::LogKind type, const std::string& message, const std::string& stackTrace);
        void WriteText(const std::string& text);
    };

    std::shared_ptr<Output> _output;
    engine::LogSubscription _echo;
};

}  // namespace lunvar
