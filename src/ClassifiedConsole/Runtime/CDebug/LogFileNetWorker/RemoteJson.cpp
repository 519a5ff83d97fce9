#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/RemoteJson.h"

#include <limits>

#include "platform/engine/Exceptions.h"

namespace cdebug_detail {

namespace {

// Deep enough for every record of the protocol; deeper text is refused before a tree is built for it.
constexpr int MaxDepth = 16;

bool NestsTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > MaxDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

const RemoteJson* FindField(const RemoteJson& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

[[noreturn]] void WrongField(std::string_view key, std::string_view expected) {
    throw engine::FormatException("The field \"" + std::string(key) + "\" is not " + std::string(expected));
}

template <class Int>
Int ToInteger(const RemoteJson& value, std::string_view key) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<Int>::max())) WrongField(key, "in range");
        return static_cast<Int>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
            WrongField(key, "in range");
        return static_cast<Int>(v);
    }
    WrongField(key, "an integer");
}

template <class Int>
void ReadInteger(const RemoteJson& object, std::string_view key, Int& out) {
    if (const RemoteJson* value = FindField(object, key)) out = ToInteger<Int>(*value, key);
}

}  // namespace

RemoteJson ParseRemoteObject(const std::string& text) {
    if (NestsTooDeep(text)) throw engine::FormatException("The JSON text nests too deeply");
    RemoteJson json = RemoteJson::parse(text, nullptr, false);
    if (json.is_discarded()) throw engine::FormatException("The text is not JSON");
    if (!json.is_object()) throw engine::FormatException("The JSON text is not an object");
    return json;
}

std::string DumpRemoteJson(const RemoteJson& json) {
    return json.dump(-1, ' ', false, RemoteJson::error_handler_t::replace);
}

void ReadRemoteField(const RemoteJson& object, std::string_view key, bool& out) {
    const RemoteJson* value = FindField(object, key);
    if (value == nullptr) return;
    if (!value->is_boolean()) WrongField(key, "a boolean");
    out = value->get<bool>();
}

void ReadRemoteField(const RemoteJson& object, std::string_view key, int32_t& out) {
    ReadInteger(object, key, out);
}

void ReadRemoteField(const RemoteJson& object, std::string_view key, int64_t& out) {
    ReadInteger(object, key, out);
}

void ReadRemoteField(const RemoteJson& object, std::string_view key, std::string& out) {
    const RemoteJson* value = FindField(object, key);
    if (value == nullptr) return;
    if (!value->is_string()) WrongField(key, "a text");
    out = value->get<std::string>();
}

void ReadRemoteField(const RemoteJson& object, std::string_view key, std::vector<int32_t>& out) {
    const RemoteJson* value = FindField(object, key);
    if (value == nullptr) return;
    if (!value->is_array()) WrongField(key, "a list");
    std::vector<int32_t> items;
    items.reserve(value->size());
    for (const auto& item : *value) items.push_back(ToInteger<int32_t>(item, key));
    out = std::move(items);
}

void ReadRemoteField(const RemoteJson& object, std::string_view key, std::vector<std::string>& out) {
    const RemoteJson* value = FindField(object, key);
    if (value == nullptr) return;
    if (!value->is_array()) WrongField(key, "a list");
    std::vector<std::string> items;
    items.reserve(value->size());
    for (const auto& item : *value) {
        if (!item.is_string()) WrongField(key, "a list of texts");
        items.push_back(item.get<std::string>());
    }
    out = std::move(items);
}

}  // namespace cdebug_detail
