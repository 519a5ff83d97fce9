#include "apps/lunvar/ConsoleEcho.h"

#include <mutex>

#include "ClassifiedConsole/Runtime/CDebug/EngineNativeLogCatcher/CDebugBosster.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "apps/remote-viewer/TerminalText.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Utf.h"

namespace lunvar {

ConsoleEcho::ConsoleEcho(Sink sink) : _sink(std::move(sink)) {
    {
        // Records filed before are not echoed.
        const std::lock_guard lock(CDebugLogLock());
        _fileId = ManagedLogFile::currentFileId();
        _shown = ManagedLogFile::Current().logCount();
    }
    _callback = engine::FrameLoop::AddStageCallback(engine::Stage::EndOfFrame, 0, [this] { Refresh(); });
}

ConsoleEcho::~ConsoleEcho() {
    engine::FrameLoop::RemoveStageCallback(_callback);
}

void ConsoleEcho::Take(LogFile& file, std::vector<std::string>& lines) {
    const std::int32_t count = file.logCount();
    for (; _shown < count; ++_shown) {
        const LogReader entry = file[_shown];
        // The engine log's own lines, captured by the console, are echoed by the engine log already.
        if (entry.subSystem ==
            static_cast<std::int32_t>(CDebugBosster::EngineNativeSubSystem::Engine_Native_Log))
            continue;
        const std::string text = entry.msg();
        const std::size_t split =
            engine::utf::Utf8Offset(text, static_cast<std::size_t>(entry.stackTrackStartIndex));
        lines.push_back("[Console] " + viewer::TerminalText(std::string_view(text).substr(0, split)));
    }
}

void ConsoleEcho::Refresh() {
    std::vector<std::string> lines;
    {
        const std::lock_guard lock(CDebugLogLock());
        const std::int32_t id = ManagedLogFile::currentFileId();
        // A new archive began: first the rest of the one before, then the new one from its start.
        if (id != _fileId) {
            if (LogFile* before = ManagedLogFile::FindLogFile(_fileId)) Take(*before, lines);
            _fileId = id;
            _shown = 0;
        }
        Take(ManagedLogFile::Current(), lines);
    }
    for (const auto& line : lines) _sink(line);
}

}  // namespace lunvar
