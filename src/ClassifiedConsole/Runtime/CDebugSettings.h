#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogLevel.h"
#include "platform/engine/Asset.h"

// The logging console's settings asset, read from the built-in resource "CDebugSettings". Getters return
// what is stored; only the setters normalise.
class CDebugSettings : public engine::Asset {
public:
    // The base program's own code module: the first entry of SubSystemDefinedAssembly by default.
    static constexpr const char* DefaultSubSystemModule = "Lunvar";
    static constexpr const char* ResourceName = "CDebugSettings";

    // Never null: a missing asset yields an object with the constructor defaults (outside the editor
    // with one warning in the engine log). A destroyed instance is loaded again on the next access.
    static CDebugSettings* Instance();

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

    // The asset never stores the record limit; tests reach the clamp through this.
    void SetStoredLimitLogCountForTests(int32_t v) { _limitLogCount = v; }

private:
    static int32_t NormaliseLineCount(int32_t v) { return v < 0 ? -1 : v; }

    int32_t _LogWriteLine = -1;
    int32_t _WarningWriteLine = -1;
    int32_t _ErrorWriteLine = -1;
    int32_t _keepLogFileCount = 3;
    int32_t _port = 34599;
    bool _IgnoreSkip = false;
    std::vector<std::string> _SubSystemDefinedAssembly{DefaultSubSystemModule};
    int32_t _limitLogCount = 100000;
};
