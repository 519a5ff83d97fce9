#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ClassifiedConsole/Runtime/Cmd/CmdMethodInfo.h"
#include "platform/engine/CodeModule.h"

namespace cdebug_detail {

template <class T>
struct CmdParamOf;
template <>
struct CmdParamOf<std::string> {
    static constexpr CmdParamType type = CmdParamType::Text;
};
template <>
struct CmdParamOf<int32_t> {
    static constexpr CmdParamType type = CmdParamType::Int32;
};
template <>
struct CmdParamOf<int64_t> {
    static constexpr CmdParamType type = CmdParamType::Int64;
};
template <>
struct CmdParamOf<float> {
    static constexpr CmdParamType type = CmdParamType::Float;
};
template <>
struct CmdParamOf<double> {
    static constexpr CmdParamType type = CmdParamType::Double;
};
template <>
struct CmdParamOf<bool> {
    static constexpr CmdParamType type = CmdParamType::Bool;
};

template <class T>
concept CmdParameter = requires {
    CmdParamOf<std::remove_cvref_t<T>>::type;
};

}  // namespace cdebug_detail

// Registers the functions of a code module that remote commands may run, as "<type>.<method>".
class CmdRegistration {
public:
    // A static method with parameters of the types of CmdParamType (by value or const reference); its
    // result, if any, is discarded.
    template <class R, cdebug_detail::CmdParameter... Args>
    static engine::CodeModule& AddStatic(engine::CodeModule& module, std::string_view typeName,
                                         std::string_view methodName, R (*function)(Args...)) {
        CmdMethodInfo info;
        info.parameterTypes = {cdebug_detail::CmdParamOf<std::remove_cvref_t<Args>>::type...};
        info.invoker = [function](const std::vector<CmdValue>& values) {
            Invoke(function, values, std::index_sequence_for<Args...>{});
        };
        return Add(module, typeName, methodName, std::move(info));
    }

    // An instance method of the type: commands that name it are refused as not found.
    static engine::CodeModule& AddInstance(engine::CodeModule& module, std::string_view typeName,
                                           std::string_view methodName, std::vector<CmdParamType> parameters);

private:
    template <class R, class... Args, std::size_t... I>
    static void Invoke(R (*function)(Args...), [[maybe_unused]] const std::vector<CmdValue>& values,
                       std::index_sequence<I...>) {
        function(std::get<std::remove_cvref_t<Args>>(values.at(I))...);
    }

    static engine::CodeModule& Add(engine::CodeModule& module, std::string_view typeName,
                                   std::string_view methodName, CmdMethodInfo info);
};
