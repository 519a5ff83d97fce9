// A command-line viewer of the console's remote log listener: connects with the handshake, lists the
// archives, counts and prints records, shows the sub-system table and runs commands.

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/CDebugRemoteListener.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetRequestParam.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetResponseParam.h"
#include "ClassifiedConsole/Runtime/Remote/RemoteRequestor.h"
#include "apps/remote-viewer/TerminalText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Utf.h"
#include "platform/tasks/Task.h"

namespace {

using viewer::TerminalText;

constexpr const char* Usage =
    R"(usage: lunvar-remote-viewer [--key KEY] [--verbose] [--] ADDRESS COMMAND [ARGUMENTS]

ADDRESS is the listener's host and port, e.g. 127.0.0.1:34599, or the "Listen URL" that the client logs.
The access key is taken from --key, else from the environment variable LUNVAR_REMOTE_KEY.
Options are read up to "--"; later arguments starting with "-" go to the command.

commands:
  connect                          the handshake only
  list                             the current archive number and the archives opened by the client
  count ARCHIVE                    the number of records of an archive
  range ARCHIVE START LENGTH       print LENGTH records of an archive from position START
  subsystems                       the sub-system table: number, name, label
  cmd TEXT...                      run a command, e.g. cmd N1.N2.Panel.Show 3 on

Control characters in what the listener sends are shown escaped (\x1b, \u009b, \\ for a backslash).
)";

struct ViewerOptions {
    std::string key;
    bool verbose = false;
    std::string address;
    std::string command;
    std::vector<std::string> arguments;
    // Numbers of count and range, checked before anything is sent.
    std::vector<int32_t> numbers;
};

// What the command line asks for: help, a run, or a mistake to name.
struct ParsedArguments {
    bool help = false;
    std::string mistake;
    ViewerOptions options;
};

std::optional<int32_t> ToInt(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A negative number is an argument (archive numbers can be negative), anything else starting with "-"
// an option.
bool IsOption(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-' && !ToInt(arg).has_value();
}

// The names of the command's arguments, or none for an unknown command; cmd takes one or more.
std::optional<std::vector<std::string>> ArgumentNames(const std::string& command) {
    static const std::map<std::string, std::vector<std::string>> commands = {
        {"connect", {}},        {"list", {}},
        {"count", {"ARCHIVE"}}, {"range", {"ARCHIVE", "START", "LENGTH"}},
        {"subsystems", {}},     {"cmd", {"TEXT"}},
    };
    const auto it = commands.find(command);
    if (it == commands.end()) return std::nullopt;
    return it->second;
}

std::string CheckCommand(ViewerOptions& options) {
    const auto names = ArgumentNames(options.command);
    if (!names) return "unknown command: " + TerminalText(options.command);
    const auto& args = options.arguments;
    const bool variadic = options.command == "cmd";
    if (variadic ? args.size() < names->size() : args.size() != names->size()) {
        std::string expected = options.command;
        for (const auto& name : *names) expected += " " + name;
        return options.command + " takes " + (variadic ? "at least " : "") + std::to_string(names->size()) +
               " argument(s): " + expected + (variadic ? "..." : "") + ", given " +
               std::to_string(args.size());
    }
    if (variadic) return {};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto number = ToInt(args[i]);
        if (!number)
            return (*names)[i] +
                   " is not a whole number from -2147483648 to 2147483647: " + TerminalText(args[i]);
        options.numbers.push_back(*number);
    }
    return {};
}

ParsedArguments ParseArguments(int argc, char** argv) {
    ParsedArguments parsed;
    ViewerOptions& options = parsed.options;
    if (const char* key = std::getenv("LUNVAR_REMOTE_KEY")) options.key = key;
    std::vector<std::string> rest;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || !IsOption(arg)) {
            rest.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--key") {
            if (i + 1 == argc) {
                parsed.mistake = "--key needs a value: --key KEY";
                return parsed;
            }
            options.key = argv[++i];
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            return parsed;
        } else {
            parsed.mistake = "unknown option: " + TerminalText(arg);
            return parsed;
        }
    }
    if (rest.empty()) {
        parsed.mistake = "no ADDRESS and COMMAND given";
        return parsed;
    }
    if (rest.size() < 2) {
        parsed.mistake = "no COMMAND given after the ADDRESS";
        return parsed;
    }
    options.address = rest[0];
    options.command = rest[1];
    options.arguments.assign(rest.begin() + 2, rest.end());
    parsed.mistake = CheckCommand(options);
    return parsed;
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

// One line per line of the text, indented; a CR that ends a line (CRLF) belongs to the line break.
void PrintIndented(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) std::cout << "    " << TerminalText(line, true) << "\n";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

void PrintRecord(int64_t position, const LogWriter& record, const std::map<int32_t, std::string>& names) {
    const auto name = names.find(record.logSubSystem);
    std::cout << "#" << position << "  " << TimeText(record.time) << "  " << LevelName(record.level) << "  ["
              << (name != names.end() ? TerminalText(name->second) : std::to_string(record.logSubSystem))
              << "]  " << TerminalText(record.logFileName) << "  (object " << record.instanceId << ")\n";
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

// A failure the viewer explains in its own words.
struct ViewerError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string SizeText(std::size_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    return std::to_string(bytes) + " bytes";
}

LogFileNetResponseParam Ask(RemoteRequestor& requestor, const LogFileNetRequestParam& request,
                            const ViewerOptions& options) {
    std::string answer;
    try {
        answer = Await(requestor.PostAsync(request.ToJson(), true));
    } catch (const RemoteRequestor::ErrorCodeException& e) {
        if (e.code() == 401 && options.key.empty())
            throw ViewerError(
                "the listener refused the request: it needs the access key (the console settings' "
                "_remoteAccessKey); pass it with --key KEY or in the environment variable LUNVAR_REMOTE_KEY");
        if (e.code() == 401)
            throw ViewerError(
                "the listener refused the access key: pass the key of the console settings "
                "(_remoteAccessKey) with --key KEY or in the environment variable LUNVAR_REMOTE_KEY");
        if (e.code() == 0) throw ViewerError("the listener did not answer (connection lost or timed out)");
        throw ViewerError("the listener answered with HTTP status " + std::to_string(e.code()));
    } catch (const RemoteRequestor::AnswerTooLargeException& e) {
        throw ViewerError("the listener's answer is larger than " + SizeText(e.limit()) +
                          ", the most the viewer takes in" +
                          (request.IsGetLog ? ": ask for fewer records (a smaller LENGTH)" : ""));
    }
    if (answer.empty()) throw ViewerError("the listener answered nothing (a malformed request?)");
    return LogFileNetResponseParam::FromJson(answer);
}

int Run(const ViewerOptions& options) {
    RemoteRequestor requestor;
    requestor.accessKey(options.key);
    // The logged URL ends in "/", which would send the handshake to "//" (answered "Get", not the identity).
    std::string address = options.address;
    while (address.ends_with('/')) address.pop_back();
    if (!Await(requestor.TryConnect<CDebugRemoteListener>(address))) {
        std::cerr << "lunvar-remote-viewer: no console listener answers at " << TerminalText(options.address)
                  << "\n";
        return 1;
    }
    const std::string& command = options.command;
    const auto& args = options.arguments;
    const auto& numbers = options.numbers;
    LogFileNetRequestParam request;
    if (command == "connect") {
        std::cout << "connected to " << TerminalText(requestor.remoteUrl()) << "\n";
        if (options.key.empty())
            std::cout << "no access key given: every request but the handshake is refused\n";
    } else if (command == "list") {
        request.IsGetLogFileList = true;
        const auto answer = Ask(requestor, request, options);
        std::cout << "current archive: " << answer.currentLogFileID << "\nopened archives:";
        for (const int32_t id : answer.LogFileIdList) std::cout << " " << id;
        std::cout << "\n";
    } else if (command == "count") {
        request.IsGetLogCount = true;
        request.LogFileId = numbers[0];
        std::cout << Ask(requestor, request, options).logCount << "\n";
    } else if (command == "range") {
        LogFileNetRequestParam table;
        table.IsGetSubSystem = true;
        const auto subSystems = Ask(requestor, table, options);
        std::map<int32_t, std::string> names;
        for (size_t i = 0; i < subSystems.subSystemKey.size() && i < subSystems.subSystemName.size(); ++i)
            names[subSystems.subSystemKey[i]] = subSystems.subSystemName[i];
        request.IsGetLog = true;
        request.LogFileId = numbers[0];
        request.GetLogStartIndex = numbers[1];
        request.GetLogLength = numbers[2];
        const auto answer = Ask(requestor, request, options);
        int64_t position = request.GetLogStartIndex;
        for (const LogWriter& record : answer.remoteLogList) PrintRecord(position++, record, names);
        std::cout << answer.remoteLogList.size() << " record(s)\n";
    } else if (command == "subsystems") {
        request.IsGetSubSystem = true;
        const auto answer = Ask(requestor, request, options);
        for (size_t i = 0; i < answer.subSystemKey.size(); ++i) {
            std::cout << answer.subSystemKey[i] << "\t"
                      << (i < answer.subSystemName.size() ? TerminalText(answer.subSystemName[i]) : "")
                      << "\t"
                      << (i < answer.subSystemLabel.size() ? TerminalText(answer.subSystemLabel[i]) : "")
                      << "\n";
        }
    } else if (command == "cmd") {
        for (size_t i = 0; i < args.size(); ++i) request.Cmd += (i > 0 ? " " : "") + args[i];
        const bool ran = Ask(requestor, request, options).cmdExecuteSuccess;
        std::cout << (ran ? "command ran\n" : "command failed (the client files the reason in its log)\n");
        return ran ? 0 : 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedArguments parsed = ParseArguments(argc, argv);
    if (parsed.help) {
        std::cout << Usage;
        return 0;
    }
    if (!parsed.mistake.empty()) {
        std::cerr << "lunvar-remote-viewer: " << parsed.mistake
                  << "\n(--help lists the commands and options)\n";
        return 2;
    }
    const ViewerOptions& options = parsed.options;
    engine::EngineLog::SetEchoToTerminal(options.verbose);

    // The viewer keeps nothing: its engine runs on a temporary folder.
    char folder[] = "/tmp/lunvar-remote-viewer-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        std::cerr << "lunvar-remote-viewer: cannot create a temporary folder\n";
        return 1;
    }
    engine::BootOptions boot;
    boot.dataPath = std::filesystem::path(folder) / "Data";
    std::filesystem::create_directories(boot.dataPath);
    int code = 1;
    try {
        engine::Engine::Boot(boot);
        code = Run(options);
    } catch (const std::exception& e) {
        // Messages may quote what the listener sent (a JSON parser's "last read"), so they are escaped too.
        std::cerr << "lunvar-remote-viewer: " << TerminalText(e.what()) << "\n";
    }
    engine::Engine::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return code;
}
