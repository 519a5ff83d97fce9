/*
 * Ties each LoggerType member to its name and display label and builds the description the
 * registry receives. Names come from kMembers, which also serves MemberName, and so the preference
 * keys in Log.
 */
#include "Lib/Base/Log/LoggerType.h"

#include <array>
#include <string>

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemAttribute.h"
#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemLabelAttribute.h"
#include "Lib/Base/EnumTable.h"
#include "platform/engine/CodeModule.h"

namespace {

constexpr std::array<EnumTableEntry<LoggerType>, 10> kMembers{{
    {"None", LoggerType::None},
    {"Launcher", LoggerType::Launcher},
    {"UI", LoggerType::UI},
    {"Battle", LoggerType::Battle},
    {"Proto", LoggerType::Proto},
    {"Temp", LoggerType::Temp},
    {"Res", LoggerType::Res},
    {"Pim", LoggerType::Pim},
    {"Quo", LoggerType::Quo},
    {"Vex", LoggerType::Vex},
}};

// The display labels, in the order of kMembers.
constexpr std::array<std::string_view, 10> kLabels{
    "没有分类", "启动器", "UI视图", "战斗", "协议", "临时", "资源", "Pim", "Quo", "Vex",
};

}  // namespace

std::string_view MemberName(LoggerType value) {
    return EnumTableName(kMembers, value);
}

std::string_view EnumFullName(LoggerType) {
    return "LoggerType";
}

// The sub-system mark goes on the whole enumeration, then each label on one member. Labels are
// matched by position, not by channel number: i = 7 labels Pim, whose number is 11. A new member
// therefore needs its label at the same place in kLabels.
engine::EnumInfo LoggerTypeEnumInfo() {
    engine::EnumInfo info = EnumTableInfo(std::string(EnumFullName(LoggerType::None)), kMembers);
    CDebugSubSystemAttribute::Apply(info);
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        CDebugSubSystemLabelAttribute(std::string(kLabels[i])).Apply(info.members[i]);
    }
    return info;
}
