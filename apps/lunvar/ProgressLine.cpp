#include "apps/lunvar/ProgressLine.h"

#include <algorithm>
#include <cmath>

#include "apps/remote-viewer/TerminalText.h"

namespace lunvar {
namespace {

constexpr int kCells = 20;
// Back to the line's start and erase it.
constexpr std::string_view kClearLine = "\r\x1b[K";

bool ShowsStack(engine::LogKind type) {
    return type == engine::LogKind::Error || type == engine::LogKind::Exception ||
           type == engine::LogKind::Assert;
}

void Write(std::FILE* file, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* out, std::FILE* err, bool terminal)
    : _output(std::make_shared<Output>(out, err, terminal)) {
    if (!terminal) return;
    _echo = engine::EngineLog::SubscribeThreaded(
        [output = _output](const std::string& message, const std::string& stackTrace, engine::LogKind type) {
            output->WriteLog(type, message, stackTrace);
        });
    engine::EngineLog::SetEchoToTerminal(false);
}

ProgressLine::~ProgressLine() {
    Finish();
}

std::string ProgressLine::Format(std::string_view status, float fill) {
    // NaN shows as an empty bar.
    const float shown = std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f);
    const int cells = static_cast<int>(std::floor(shown * kCells));
    const int percent = static_cast<int>(std::floor(shown * 100.0f));
    std::string line = viewer::TerminalText(status);
    if (!line.empty()) line += ' ';
    line += '[';
    line.append(static_cast<std::size_t>(cells), '#');
    line.append(static_cast<std::size_t>(kCells - cells), '-');
    line += "] ";
    const std::string number = std::to_string(percent);
    line.append(3 - std::min<std::size_t>(3, number.size()), ' ');
    line += number;
    line += '%';
    return line;
}

void ProgressLine::Show(std::string_view status, float fill) {
    std::string line = Format(status, fill);
    Output& o = *_output;
    const std::lock_guard lock(o.mutex);
    if (o.finished || (line == o.line && o.drawn)) return;
    o.line = std::move(line);
    o.Draw();
}

void ProgressLine::Hide() {
    Output& o = *_output;
    const std::lock_guard lock(o.mutex);
    if (o.finished) return;
    if (o.terminal && o.drawn) Write(o.out, kClearLine);
    o.line.clear();
    o.drawn = false;
}

void ProgressLine::Finish() {
    Output& o = *_output;
    {
        const std::lock_guard lock(o.mutex);
        if (o.finished) return;
        o.finished = true;
        if (o.terminal && o.drawn) Write(o.out, "\n");
    }
    if (!o.terminal) return;
    engine::EngineLog::SetEchoToTerminal(true);
    _echo.Reset();
}

void ProgressLine::Output::Draw() {
    if (line.empty()) return;
    Write(out, terminal ? std::string(kClearLine) + line : line + "\n");
    drawn = true;
}

// The same text the engine log's own echo writes. A message that arrives after Finish is still written:
// the engine log did not echo it, as it was logged while the echo was handed over.
void ProgressLine::Output::WriteLog(engine::LogKind type, const std::string& message,
                                    const std::string& stackTrace) {
    std::string text = "[";
    text += engine::ToString(type);
    text += "] ";
    text += message;
    text += '\n';
    if (ShowsStack(type)) {
        std::size_t start = 0;
        while (start < stackTrace.size()) {
            std::size_t end = stackTrace.find('\n', start);
            if (end == std::string::npos) end = stackTrace.size();
            text += "    ";
            text.append(stackTrace, start, end - start);
            text += '\n';
            start = end + 1;
        }
    }
    WriteText(text);
}

void ProgressLine::Output::WriteText(const std::string& text) {
    const std::lock_guard lock(mutex);
    const bool redraw = !finished && drawn && terminal;
    if (redraw) Write(out, kClearLine);
    Write(err, text);
    if (redraw) Draw();
}

void ProgressLine::WriteNote(std::string_view text) {
    std::string line(text);
    line += '\n';
    _output->WriteText(line);
}

}  // namespace lunvar
