// The listener side of the remote benchmark: fills one archive with 100 000 records, releases it (so the
// first range request loads its index cold), starts the console's listener on loopback and runs the frame
// loop until SIGINT or SIGTERM. Prints "archive <id>" and "ready <prefix>" when it serves.
//
// usage: RemoteBenchServer PORT KEY [--fps N] [--records N]   (no --fps: frames run unpaced)

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "ClassifiedConsole/Runtime/CDebug/ClassifiedConsoleModule.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/CDebugRemoteListener.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "platform/engine/Engine.h"

namespace {

std::atomic<bool> g_stop = false;

void OnSignal(int) {
    g_stop = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: RemoteBenchServer PORT KEY [--fps N] [--records N]\n";
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const std::string key = argv[2];
    int fps = 0;
    int records = 100000;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--fps") fps = std::atoi(argv[i + 1]);
        if (option == "--records") records = std::atoi(argv[i + 1]);
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    char folder[] = "/tmp/lunvar-remote-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return 1;
    engine::BootOptions boot;
    boot.dataPath = std::filesystem::path(folder) / "Data";
    std::filesystem::create_directories(boot.dataPath);
    RegisterClassifiedConsoleModule();
    const auto bootWithSettings = [&] {
        engine::Engine::Boot(boot);
        CDebugSettings* settings = CDebugSettings::Instance();
        settings->port(port);
        settings->remoteProbeAddress = "127.0.0.1";
        settings->remoteAccessKey = key;
        settings->SubSystemDefinedAssembly().clear();
    };
    bootWithSettings();

    // Records of a typical length (a message and a few stack lines), spread over a few record files.
    const std::string stack =
        "\nGameLoop::Update()\nWorld::Tick(float)\nBattle::ResolveTurn(int)\nBattle::ApplyDamage(int, int)";
    const auto fillStart = std::chrono::steady_clock::now();
    for (int i = 0; i < records; ++i) {
        LogWriter record;
        record.logSubSystem = i % 5;
        record.level = static_cast<LogLevel>(1 + i % 3);
        record.time = 1700000000 + i;
        record.msg = "unit " + std::to_string(i) + " took 12 damage from the north-east flank" + stack;
        record.stackTrackStartIndex = static_cast<int32_t>(record.msg.size() - stack.size());
        record.logFileName = "Battle" + std::to_string(i % 5);
        ManagedLogFile::WriteLog(record);
    }
    const double fillSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - fillStart).count();
    const int32_t archive = ManagedLogFile::currentFileId();
    // A restart on the same folders releases the archives, as a later run of the client finds them: the
    // first request for the archive reads its index cold.
    engine::Engine::Shutdown();
    bootWithSettings();

    const std::string prefix = CDebugRemoteListener::Start(false);
    if (prefix.empty()) {
        std::cerr << "the listener did not start\n";
        return 1;
    }
    std::cout << "filled " << records << " records in " << fillSeconds << " s\n";
    std::cout << "archive " << archive << "\nready " << prefix << std::endl;

    if (fps > 0) {
        engine::Application::targetFrameRate(fps);
        engine::Engine::Run(std::nullopt, &g_stop);
    } else {
        engine::Engine::Run(std::nullopt, &g_stop, 1.0 / 60.0);
    }
    engine::Engine::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
