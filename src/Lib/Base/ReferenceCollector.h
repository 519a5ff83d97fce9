#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Lib/Base/ReferenceCollectorData.h"
#include "platform/engine/Component.h"

// Keyed references authored with a scene object. Lookups answer from a dictionary that is rebuilt from
// data each time the engine has loaded the component's fields; it is not kept in sync with changes made
// to data afterwards. Main thread only.
class ReferenceCollector : public engine::Component {
public:
    // In authored order. Scenes author each entry as {"key": ..., "sceneObject": reference}, the reference
    // being {"ref": path}, {"ref": path, "component": type} or {"asset": name, "type": asset type}.
    std::vector<ReferenceCollectorData> data;

    // The object stored under key (exact, case-sensitive), or null when the key is absent or the object
    // destroyed.
    engine::Object* GetObject(std::string_view key) const;
    // The same when it is a T; null, never an error, for an object of another type.
    template <class T>
    T* Get(std::string_view key) const {
        return dynamic_cast<T*>(GetObject(key));
    }

    void ReadFields(const engine::FieldReader& reader) override;
    // The first entry of a key wins; later duplicates are ignored without a message.
    void OnFieldsLoaded() override;

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, engine::Handle<engine::Object>, KeyHash, std::equal_to<>> dict;
};
