#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// The parameter types a command may take.
enum class CmdParamType { Text, Int32, Int64, Float, Double, Bool };

// One converted argument: the alternative matches the parameter's CmdParamType.
using CmdValue = std::variant<std::string, int32_t, int64_t, float, double, bool>;

// What a code module registers for one method that commands may name: an entry of kind EntryKind whose
// name is the type's full name + "." + the method's name, and whose value is this record. Several
// records under one name are overloads.
struct CmdMethodInfo {
    static constexpr const char* EntryKind = "command";

    std::vector<CmdParamType> parameterTypes;
    // Called with one value per parameter, each of its parameter's type.
    std::function<void(const std::vector<CmdValue>&)> invoker;
    // An instance method is declared so that a command naming it is refused, never run.
    bool isStatic = true;
};
