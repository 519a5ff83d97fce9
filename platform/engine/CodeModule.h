#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/BuiltinResources.h"

namespace engine {

class Asset;
class Component;
class FieldReader;

enum class TypeKind { Component, Asset, Enumeration };

struct EnumMember {
    std::string name;
    int64_t value = 0;
    std::optional<std::string> label;
};

struct EnumInfo {
    std::string fullName;
    std::vector<EnumMember> members;
    std::set<std::string> marks;
    std::optional<std::string> label;

    bool HasMark(const std::string& mark) const { return marks.contains(mark); }
    const EnumMember* FindMember(std::string_view memberName) const;
    const EnumMember* FindValue(int64_t value) const;
};

// A mark that code puts on one of its types or members (target), by name.
struct MarkInfo {
    std::string target;
    std::string name;
};

// A named entry of a kind the registry does not interpret itself (remote commands, for instance).
struct ModuleEntry {
    std::string kind;
    std::string name;
    std::any value;
};

// One registered type. Components and assets carry a factory and the applier of serialized fields;
// enumerations carry their description.
struct TypeInfo {
    TypeKind kind = TypeKind::Component;
    std::string name;
    std::function<std::unique_ptr<Component>()> createComponent;
    // Whether a component is of this type (or derives from it).
    std::function<bool(const Component&)> isInstance;
    std::function<void(Component&, const FieldReader&)> applyComponentFields;
    std::function<std::unique_ptr<Asset>()> createAsset;
    std::function<void(Asset&, const FieldReader&)> applyAssetFields;
    // The built-in resource of this type by name (BuiltinResources::Load), or nullptr.
    std::function<Asset*(const std::string&)> loadBuiltin;
    std::optional<EnumInfo> enumeration;
};

// What one code module (the base program, or a module loaded at run time) registers, in the order of
// definition. Type names are unique within a module.
class CodeModule {
public:
    explicit CodeModule(std::string name) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }

    // Without an applier, the component's (or asset's) own ReadFields applies the fields.
    template <class T>
    CodeModule& AddComponent(std::string typeName, std::function<void(T&, const FieldReader&)> apply = {}) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T> needs a component type");
        TypeInfo info;
        info.kind = TypeKind::Component;
        info.name = std::move(typeName);
        info.createComponent = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        info.applyComponentFields = [apply](Component& c, const FieldReader& r) {
            if (apply) {
                apply(static_cast<T&>(c), r);
            } else {
                ApplyOwn(c, r);
            }
        };
        return AddType(std::move(info));
    }
    template <class T>
    CodeModule& AddAsset(std::string typeName, std::function<void(T&, const FieldReader&)> apply = {}) {
        static_assert(std::is_base_of_v<Asset, T>, "AddAsset<T> needs an asset type");
        TypeInfo info;
        info.kind = TypeKind::Asset;
        info.name = std::move(typeName);
        info.createAsset = [] { return std::unique_ptr<Asset>(std::make_unique<T>()); };
        info.loadBuiltin = [](const std::string& name) -> Asset* { return BuiltinResources::Load<T>(name); };
        info.applyAssetFields = [apply](Asset& a, const FieldReader& r) {
            if (apply) {
                apply(static_cast<T&>(a), r);
            } else {
                ApplyOwn(a, r);
            }
        };
        return AddType(std::move(info));
    }
    CodeModule& AddEnum(EnumInfo info);
    // Throws DuplicateKeyException when the module already has a type of that name.
    CodeModule& AddType(TypeInfo info);
    CodeModule& AddMark(MarkInfo mark);
    CodeModule& AddEntry(ModuleEntry entry);
    // Runs once per engine boot, after the first loaded scene's behaviours have run Start.
    CodeModule& AddAfterFirstSceneLoad(std::function<void()> hook);

    const std::vector<TypeInfo>& types() const { return _types; }
    const TypeInfo* FindType(std::string_view typeName) const;
    const std::vector<MarkInfo>& marks() const { return _marks; }
    const std::vector<ModuleEntry>& entries() const { return _entries; }
    const std::vector<std::function<void()>>& afterFirstSceneLoad() const { return _afterFirstSceneLoad; }

private:
    static void ApplyOwn(Component& component, const FieldReader& reader);
    static void ApplyOwn(Asset& asset, const FieldReader& reader);

    std::string _name;
    std::vector<TypeInfo> _types;
    std::vector<MarkInfo> _marks;
    std::vector<ModuleEntry> _entries;
    std::vector<std::function<void()>> _afterFirstSceneLoad;
};

}  // namespace engine
