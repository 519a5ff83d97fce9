#include "ClassifiedConsole/Runtime/Cmd/Cmd.h"

#include <cxxabi.h>

#include <any>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/SplitText.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "ClassifiedConsole/Runtime/Cmd/CmdArgument.h"
#include "ClassifiedConsole/Runtime/Cmd/CmdMethodInfo.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/StackTrace.h"
#include "platform/engine/TypeRegistry.h"

namespace {

// The engine's own sub-system, Engine_Native_Log.
constexpr int32_t EngineNativeSubSystem = 2147483647;

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

// The kind, message and stack of the error being handled; C++ errors carry no stack, so the stack is
// the handler's.
std::string CurrentErrorText() {
    std::string kindAndMessage;
    try {
        throw;
    } catch (const std::exception& e) {
        kindAndMessage = Demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        kindAndMessage = "unknown exception";
    }
    return kindAndMessage + "\n" + engine::StackTrace::Capture(1, false);
}

void FileCmdError(const std::string& msg) {
    try {
        CDebug::LogError(msg, EngineNativeSubSystem);
    } catch (const std::exception& e) {
        engine::EngineLog::LogException(e);
    }
}

}  // namespace

Cmd::Cmd() {
    try {
        const auto& modules = CDebugSettings::Instance()->SubSystemDefinedAssembly();
        const std::string name = modules.empty() ? std::string() : modules.front();
        if (engine::TypeRegistry::FindModule(name) == nullptr) {
            engine::EngineLog::LogWarning("未找到Assembly " + name + " ");
            return;
        }
        commandModule = name;
    } catch (const std::exception& e) {
        engine::EngineLog::LogException(e);
    }
}

void Cmd::cmdContent(std::string_view value) {
    _cmdContent.clear();
    for (const char c : value) {
        if (c != '\n' && c != '\r') _cmdContent.push_back(c);
    }
}

bool Cmd::cmdValid() const {
    return CmdMethod() != nullptr;
}

const CmdMethodInfo* Cmd::CmdMethod() const {
    const std::string_view text = _cmdContent;
    const std::string_view head = text.substr(0, text.find(' '));
    const std::size_t dot = head.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == head.size() || !commandModule) return nullptr;
    const engine::CodeModule* module = engine::TypeRegistry::FindModule(*commandModule);
    if (module == nullptr) return nullptr;

    std::vector<const CmdMethodInfo*> overloads;
    for (const engine::ModuleEntry& entry : module->entries()) {
        if (entry.kind != CmdMethodInfo::EntryKind || entry.name != head) continue;
        const auto* info = std::any_cast<CmdMethodInfo>(&entry.value);
        if (info != nullptr && info->isStatic) overloads.push_back(info);
    }
    if (overloads.size() == 1) return overloads.front();
    const std::size_t argumentCount = paramArray().size();
    const CmdMethodInfo* match = nullptr;
    for (const CmdMethodInfo* info : overloads) {
        if (info->parameterTypes.size() != argumentCount) continue;
        if (match != nullptr) return nullptr;
        match = info;
    }
    return match;
}

std::vector<std::string> Cmd::paramArray() const {
    const std::size_t blank = _cmdContent.find(' ');
    if (blank == std::string::npos) return {};
    return cdebug_detail::SplitKeepingEmpty(std::string_view(_cmdContent).substr(blank + 1), ' ');
}

bool Cmd::ExecuteCmd() {
    const CmdMethodInfo* method = CmdMethod();
    if (method == nullptr) {
        FileCmdError("Not Found Cmd " + _cmdContent);
        return false;
    }
    try {
        const std::vector<std::string> arguments = paramArray();
        if (arguments.size() != method->parameterTypes.size())
            throw engine::Exception("Parameters not match to " + _cmdContent);
        std::vector<CmdValue> values;
        values.reserve(arguments.size());
        for (std::size_t i = 0; i < arguments.size(); ++i)
            values.push_back(ConvertCmdArgument(arguments[i], method->parameterTypes[i]));
        method->invoker(values);
        return true;
    } catch (...) {
        FileCmdError("Execute Cmd " + _cmdContent + " With Exception:\n" + CurrentErrorText());
        return false;
    }
}
