#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/UnDefinedSubSystem.h"

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemAttribute.h"

engine::EnumInfo UnDefinedSubSystemEnumInfo() {
    engine::EnumInfo info;
    info.fullName = "UnDefinedSubSystem";
    info.members.push_back({"Not_Classified", static_cast<int64_t>(UnDefinedSubSystem::Not_Classified), {}});
    CDebugSubSystemAttribute::Apply(info);
    return info;
}
