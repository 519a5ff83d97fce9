#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogLevel.h"
#include "platform/engine/Asset.h"

// The logging console's settings asset, read from the built-in resource "CDebugSettings". Getters return
// what is stored; only the setters normalise.
//
// Lifetime: the console owns the settings of each engine boot. They are loaded on the main thread, on
// the first access of the boot, and dropped when the engine shuts down; a logging call on any thread
// keeps the settings it started with alive until it returns (see Scope). Nothing loads them off the main
// thread or after shutdown.
class CDebugSettings : public engine::Asset {
public:
    // The base program's own code module: the first entry of SubSystemDefinedAssembly by default.
    static constexpr const char* DefaultSubSystemModule = "Lunvar";
    static constexpr const char* ResourceName = "CDebugSettings";

    // Never null. On the main thread of a booted engine: this boot's settings, loaded on first access; a
    // resource that is missing, unreadable, not JSON or not a JSON object yields the constructor defaults
    // with one warning naming the file and the reason (a missing one is expected in the editor and is
    // reported only outside it); a destroyed instance is loaded again. Inside a logging call: the settings
    // that call holds. Elsewhere (another thread before the first load, or after shutdown): the last settings
    // loaded, or the constructor defaults before any. The pointer stays valid on the main thread until
    // shutdown, on other threads for the call.
    static CDebugSettings* Instance();

    // Holds the settings for one logging call and makes Instance() answer them on this thread until it
    // ends. Empty when the console is closed: the engine is not booted (or is shutting down), or this
    // boot's settings are not loaded yet and this is not the main thread, which alone loads them.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        explicit operator bool() const { return _settings != nullptr; }
        CDebugSettings& operator*() const { return *_settings; }
        CDebugSettings* operator->() const { return _settings.get(); }

    private:
        std::shared_ptr<CDebugSettings> _settings;
        const std::shared_ptr<CDebugSettings>* _previous;
    };

    // True while this boot's settings are held (between the first load of a boot and its shutdown).
    // Read under the logging lock, it tells whether a record may still be filed.
    static bool IsOpen();

    bool SplitLogFile = true;
    bool msgWithFileInfo = true;
    bool catchNativeLog = false;
    bool catchNativeWarning = false;
    bool catchNativeError = false;
    bool catchNativeException = true;

    int32_t LogWriteLine() const { return _LogWriteLine; }
    void LogWriteLine(int32_t v) { _LogWriteLine = NormaliseLineCount(v); }
    int32_t WarningWriteLine() const { return _WarningWriteLine; }
    void WarningWriteLine(int32_t v) { _WarningWriteLine = NormaliseLineCount(v); }
    int32_t ErrorWriteLine() const { return _ErrorWriteLine; }
    void ErrorWriteLine(int32_t v) { _ErrorWriteLine = NormaliseLineCount(v); }
    int32_t keepLogFileCount() const { return _keepLogFileCount; }
    void keepLogFileCount(int32_t v) { _keepLogFileCount = v < 2 ? 1 : v; }
    int32_t port() const { return _port; }
    void port(int32_t v);
    bool IgnoreSkip() const { return _IgnoreSkip; }
    void IgnoreSkip(bool v) { _IgnoreSkip = v; }
    // The console's own innermost stack frames left out of captured stacks.
    int32_t stackSkipLine() const { return _IgnoreSkip ? 0 : 3; }
    // The live list: changes take effect on the next search of the sub-system registry.
    std::vector<std::string>& SubSystemDefinedAssembly() { return _SubSystemDefinedAssembly; }
    // Clamped to 10000..1000000 on every read.
    int32_t limitLogCount() const;
    int32_t GetWriteLine(LogLevel level) const;

    // The IPv4 literal that the remote listener's local-address probe routes towards (nothing is sent).
    std::string remoteProbeAddress = "8.8.8.8";
    // The key every remote request but the handshake must carry as "Authorization: Bearer <key>"; empty
    // refuses every such request.
    std::string remoteAccessKey;

    // The stored fields by their stored names; values are taken as stored, not normalised.
    void ReadFields(const engine::FieldReader& reader) override;

protected:
    // Not a stored field: the asset cannot change it, a subclass may.
    int32_t _limitLogCount = 100000;

private:
    static int32_t NormaliseLineCount(int32_t v) { return v < 0 ? -1 : v; }

    int32_t _LogWriteLine = -1;
    int32_t _WarningWriteLine = -1;
    int32_t _ErrorWriteLine = -1;
    int32_t _keepLogFileCount = 3;
    int32_t _port = 34599;
    bool _IgnoreSkip = false;
    std::vector<std::string> _SubSystemDefinedAssembly{DefaultSubSystemModule};
};

namespace cdebug_detail {
// Runs reset at every engine shutdown, after the console has closed: records filed from then on are
// dropped, so none reopens what reset drops. Registers one callback per call.
void AddConsoleShutdownCallback(void (*reset)());
}  // namespace cdebug_detail
