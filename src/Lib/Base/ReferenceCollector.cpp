/*
 * Loads authored key and object pairs into a list, then indexes them for lookup by key.
 */
#include "Lib/Base/ReferenceCollector.h"

#include "platform/engine/FieldReader.h"

engine::Object* ReferenceCollector::GetObject(std::string_view key) const {
    const auto it = dict.find(key);
    return it != dict.end() ? it->second.Get() : nullptr;
}

void ReferenceCollector::ReadFields(const engine::FieldReader& reader) {
    // Loading fields again replaces the entries instead of appending to them.
    data.clear();
    reader.ReadList("data", [this](const engine::FieldReader& item) {
        ReferenceCollectorData entry;
        item.Read("key", entry.key);
        entry.sceneObject = item.Reference<engine::Object>("sceneObject");
        data.push_back(std::move(entry));
    });
}

void ReferenceCollector::OnFieldsLoaded() {
    dict.clear();
    // try_emplace leaves an existing key alone: entries "a", "b", "a" give two keys, with "a" on
    // the first object.
    for (const auto& entry : data) dict.try_emplace(entry.key, entry.sceneObject);
}
