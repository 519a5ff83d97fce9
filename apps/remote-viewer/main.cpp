// A command-line viewer of the console's remote log listener: connects with the handshake, lists the
// archives, counts and prints records, shows the sub-system table and runs commands.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/CDebugRemoteListener.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetRequestParam.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetResponseParam.h"
#include "ClassifiedConsole/Runtime/Remote/RemoteRequestor.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Utf.h"
#include "platform/tasks/Task.h"

namespace {

constexpr const char* Usage =
    R"(usage: lunvar-remote-viewer [--key KEY] [--verbose] ADDRESS COMMAND [ARGUMENTS]

ADDRESS is the listener's host and port, e.g. 127.0.0.1:34599, or the "Listen URL" that the client logs.
The access key is taken from --key, else from the environment variable LUNVAR_REMOTE_KEY.

commands:
  connect                          the handshake only
  list                             the current archive number and the archives opened by the client
  count ARCHIVE                    the number of records of an archive
  range ARCHIVE START LENGTH       print LENGTH records of an archive from position START
  subsystems                       the sub-system table: number, name, label
  cmd TEXT...                      run a command, e.g. cmd N1.N2.Panel.Show 3 on
)";

struct ViewerOptions {
    std::string key;
    bool verbose = false;
    std::string address;
    std::string command;
    std::vector<std::string> arguments;
};

std::optional<ViewerOptions> ParseArguments(int argc, char** argv) {
    ViewerOptions options;
    if (const char* key = std::getenv("LUNVAR_REMOTE_KEY")) options.key = key;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--key" && i + 1 < argc) {
            options.key = argv[++i];
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            return std::nullopt;
        } else {
            rest.emplace_back(arg);
        }
    }
    if (rest.size() < 2) return std::nullopt;
    options.address = rest[0];
    options.command = rest[1];
    options.arguments.assign(rest.begin() + 2, rest.end());
    return options;
}

int32_t ToInt(const std::string& text, const char* what) {
    std::size_t end = 0;
    const long long value = std::stoll(text, &end);
    if (end != text.size() || value < INT32_MIN || value > INT32_MAX)
        throw std::invalid_argument(std::string("not a 32-bit number for ") + what + ": " + text);
    return static_cast<int32_t>(value);
}

// Runs frames until the task completes (a bound keeps a hung listener from holding the terminal).
template <class T>
T Await(tasks::Task<T> task) {
    for (int i = 0; !task.IsCompleted(); ++i) {
        if (i > 60 * 30) throw std::runtime_error("no answer within 30 seconds");
        engine::Engine::Frame(1.0 / 60.0);
        ::usleep(16000);
    }
    return task.GetResult();
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Log:
            return "Log";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
        case LogLevel::Exception:
            return "Exception";
    }
    return "?";
}

// Record times count seconds of local wall-clock time, so they are shown without a zone shift.
std::string TimeText(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (::gmtime_r(&t, &parts) == nullptr) return std::to_string(seconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

void PrintIndented(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!line.empty() && line != "\r") std::cout << "    " << line << "\n";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

void PrintRecord(int64_t position, const LogWriter& record, const std::map<int32_t, std::string>& names) {
    const auto name = names.find(record.logSubSystem);
    std::cout << "#" << position << "  " << TimeText(record.time) << "  " << LevelName(record.level) << "  ["
              << (name != names.end() ? name->second : std::to_string(record.logSubSystem)) << "]  "
              << record.logFileName << "  (object " << record.instanceId << ")\n";
    const std::size_t split =
        record.stackTrackStartIndex < 0
            ? 0
            : engine::utf::Utf8Offset(record.msg, static_cast<size_t>(record.stackTrackStartIndex));
    PrintIndented(std::string_view(record.msg).substr(0, split));
    const std::string_view stack = std::string_view(record.msg).substr(split);
    if (!stack.empty() && stack.find_first_not_of("\r\n") != std::string_view::npos) {
        std::cout << "    stack:\n";
        PrintIndented(stack);
    }
}

LogFileNetResponseParam Ask(RemoteRequestor& requestor, const LogFileNetRequestParam& request) {
    const std::string answer = Await(requestor.PostAsync(request.ToJson(), true));
    if (answer.empty()) throw std::runtime_error("the listener answered nothing (a malformed request?)");
    return LogFileNetResponseParam::FromJson(answer);
}

int Run(const ViewerOptions& options) {
    RemoteRequestor requestor;
    requestor.accessKey(options.key);
    // The logged URL ends in "/", which would send the handshake to "//" (answered "Get", not the identity).
    std::string address = options.address;
    while (address.ends_with('/')) address.pop_back();
    if (!Await(requestor.TryConnect<CDebugRemoteListener>(address))) {
        std::cerr << "no console listener answers at " << options.address << "\n";
        return 1;
    }
    const std::string& command = options.command;
    const auto& args = options.arguments;
    LogFileNetRequestParam request;
    if (command == "connect") {
        std::cout << "connected to " << requestor.remoteUrl() << "\n";
        if (options.key.empty())
            std::cout << "no access key given: every request but the handshake is refused\n";
    } else if (command == "list") {
        request.IsGetLogFileList = true;
        const auto answer = Ask(requestor, request);
        std::cout << "current archive: " << answer.currentLogFileID << "\nopened archives:";
        for (const int32_t id : answer.LogFileIdList) std::cout << " " << id;
        std::cout << "\n";
    } else if (command == "count" && args.size() == 1) {
        request.IsGetLogCount = true;
        request.LogFileId = ToInt(args[0], "ARCHIVE");
        std::cout << Ask(requestor, request).logCount << "\n";
    } else if (command == "range" && args.size() == 3) {
        LogFileNetRequestParam table;
        table.IsGetSubSystem = true;
        const auto subSystems = Ask(requestor, table);
        std::map<int32_t, std::string> names;
        for (size_t i = 0; i < subSystems.subSystemKey.size() && i < subSystems.subSystemName.size(); ++i)
            names[subSystems.subSystemKey[i]] = subSystems.subSystemName[i];
        request.IsGetLog = true;
        request.LogFileId = ToInt(args[0], "ARCHIVE");
        request.GetLogStartIndex = ToInt(args[1], "START");
        request.GetLogLength = ToInt(args[2], "LENGTH");
        const auto answer = Ask(requestor, request);
        int64_t position = request.GetLogStartIndex;
        for (const LogWriter& record : answer.remoteLogList) PrintRecord(position++, record, names);
        std::cout << answer.remoteLogList.size() << " record(s)\n";
    } else if (command == "subsystems") {
        request.IsGetSubSystem = true;
        const auto answer = Ask(requestor, request);
        for (size_t i = 0; i < answer.subSystemKey.size(); ++i) {
            std::cout << answer.subSystemKey[i] << "\t"
                      << (i < answer.subSystemName.size() ? answer.subSystemName[i] : "") << "\t"
                      << (i < answer.subSystemLabel.size() ? answer.subSystemLabel[i] : "") << "\n";
        }
    } else if (command == "cmd" && !args.empty()) {
        for (size_t i = 0; i < args.size(); ++i) request.Cmd += (i > 0 ? " " : "") + args[i];
        const bool ran = Ask(requestor, request).cmdExecuteSuccess;
        std::cout << (ran ? "command ran\n" : "command failed (the client files the reason in its log)\n");
        return ran ? 0 : 1;
    } else {
        std::cerr << Usage;
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<ViewerOptions> options = ParseArguments(argc, argv);
    if (!options) {
        std::cerr << Usage;
        return 2;
    }
    engine::EngineLog::SetEchoToTerminal(options->verbose);

    // The viewer keeps nothing: its engine runs on a temporary folder.
    char folder[] = "/tmp/lunvar-remote-viewer-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        std::cerr << "cannot create a temporary folder\n";
        return 1;
    }
    engine::BootOptions boot;
    boot.dataPath = std::filesystem::path(folder) / "Data";
    std::filesystem::create_directories(boot.dataPath);
    int code = 1;
    try {
        engine::Engine::Boot(boot);
        code = Run(*options);
    } catch (const std::exception& e) {
        std::cerr << "lunvar-remote-viewer: " << e.what() << "\n";
    }
    engine::Engine::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return code;
}
