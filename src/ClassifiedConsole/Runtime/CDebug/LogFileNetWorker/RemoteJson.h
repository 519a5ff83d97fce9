#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Strict reading of the remote protocol's JSON fields: a field that is absent or null keeps its value; a
// value of another type, or a number outside the field's range, throws engine::FormatException (never a
// silent narrowing).
namespace cdebug_detail {

using RemoteJson = nlohmann::ordered_json;

// Parses text that must be one JSON object; nesting deeper than a record needs is refused before parsing.
RemoteJson ParseRemoteObject(const std::string& text);
// The compact JSON text; text that is not valid UTF-8 is written with replacement marks.
std::string DumpRemoteJson(const RemoteJson& json);

void ReadRemoteField(const RemoteJson& object, std::string_view key, bool& out);
void ReadRemoteField(const RemoteJson& object, std::string_view key, int32_t& out);
void ReadRemoteField(const RemoteJson& object, std::string_view key, int64_t& out);
void ReadRemoteField(const RemoteJson& object, std::string_view key, std::string& out);
void ReadRemoteField(const RemoteJson& object, std::string_view key, std::vector<int32_t>& out);
void ReadRemoteField(const RemoteJson& object, std::string_view key, std::vector<std::string>& out);

}  // namespace cdebug_detail
