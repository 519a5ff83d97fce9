#include "ClassifiedConsole/Runtime/Cmd/CmdRegistration.h"

engine::CodeModule& CmdRegistration::AddInstance(engine::CodeModule& module, std::string_view typeName,
                                                 std::string_view methodName,
                                                 std::vector<CmdParamType> parameters) {
    CmdMethodInfo info;
    info.parameterTypes = std::move(parameters);
    info.isStatic = false;
    return Add(module, typeName, methodName, std::move(info));
}

engine::CodeModule& CmdRegistration::Add(engine::CodeModule& module, std::string_view typeName,
                                         std::string_view methodName, CmdMethodInfo info) {
    engine::ModuleEntry entry;
    entry.kind = CmdMethodInfo::EntryKind;
    entry.name = std::string(typeName) + "." + std::string(methodName);
    entry.value = std::move(info);
    return module.AddEntry(std::move(entry));
}
