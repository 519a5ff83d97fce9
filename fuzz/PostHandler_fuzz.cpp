// Serves arbitrary POST bodies: never crashes, answers either empty text or one JSON object, and keeps
// memory bounded (the archive holds a few records; ranges and lengths are bounded by its count).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/CDebugRemoteListener.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "ClassifiedConsole/Runtime/Cmd/CmdRegistration.h"
#include "FuzzCheck.h"
#include "FuzzEngine.h"
#include "platform/engine/TypeRegistry.h"

namespace fs = std::filesystem;

namespace {

using fuzz_support::Check;

void Echo(const std::string&, int32_t, double, bool) {}

CDebugRemoteListener& Listener() {
    static CDebugRemoteListener* listener = [] {
        fuzz_support::BootEngineOnce();
        engine::CodeModule module("FuzzCommands");
        CmdRegistration::AddStatic(module, "Fuzz.Tools", "Echo", &Echo);
        engine::TypeRegistry::Register(std::move(module));
        CDebugSettings::Instance()->SubSystemDefinedAssembly() = {"FuzzCommands"};
        return new CDebugRemoteListener();
    }();
    return *listener;
}

// A fresh archive root with a few records in the current archive, so that every request starts alike and
// archives opened by earlier inputs do not pile up.
void ResetArchives() {
    ManagedLogFile::CleanUpManagedLogFile();
    for (int i = 0; i < 4; ++i) {
        LogWriter record;
        record.logSubSystem = i;
        record.msg = "record " + std::to_string(i);
        record.logFileName = "Fuzz";
        ManagedLogFile::WriteLog(record);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDebugRemoteListener& listener = Listener();
    ResetArchives();
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string answer;
    try {
        answer = listener.PostHandler(body);
    } catch (const std::exception&) {
        // A body that cannot be served: the request loop answers it with an empty body.
        return 0;
    }
    if (!answer.empty()) {
        const auto json = nlohmann::ordered_json::parse(answer, nullptr, false);
        Check(!json.is_discarded() && json.is_object(), "a non-empty answer is one JSON object");
        Check(json.at("remoteLogList").size() <= 4, "a range never exceeds the archive");
    }
    return 0;
}
