/*
 * Turns a JSON list of object descriptions into detached object trees. Validate first walks the
 * whole list, then BuildObject recursively creates objects, components and children, noting each
 * component's fields in a shared pending list. Once all the trees stand, Build applies those
 * fields with a resolver that looks up paths among the new roots, and then calls OnFieldsLoaded.
 * The caller owns the returned roots and has to place them in a scene for their lifecycle to
 * start.
 */
#include "platform/engine/detail/TreeBuilder.h"

#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/detail/World.h"

namespace engine::detail {
namespace {

using Json = nlohmann::ordered_json;

// One component whose fields wait until all trees exist. The pointers are borrowed: component
// belongs to its object, and fields points into the caller's document or at a shared empty object,
// so both must stay in place until the apply loop in Build is done.
struct PendingFields {
    Component* component;
    const TypeInfo* type;
    const Json* fields;
    std::string objectName;
};

// A missing name or one that is not a string gives "SceneObject" instead of an error, so messages
// can still refer to the object.
std::string NameOf(const Json& object) {
    const auto it = object.find("name");
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string("SceneObject");
}

bool WantsRectTransform(const Json& doc);

// Checked before anything is built, so that the common errors leave nothing to undo.
void Validate(const Json& object, const std::string& context) {
    if (!object.is_object()) throw FormatException("An object of " + context + " is not a JSON object");
    const std::string name = NameOf(object);
    // Called for its exception alone: a bad transform type is reported before any object exists.
    WantsRectTransform(object);
    if (const auto it = object.find("components"); it != object.end()) {
        if (!it->is_array()) throw FormatException("'components' of object '" + name + "' is not an array");
        for (const auto& c : *it) {
            const auto type = c.is_object() ? c.find("type") : c.end();
            if (!c.is_object() || type == c.end() || !type->is_string()) {
                throw FormatException("A component of object '" + name + "' has no type name");
            }
            // BuildObject looks the type up again and uses the result without a null test, relying
            // on this check.
            if (TypeRegistry::FindComponentType(type->get<std::string>()) == nullptr) {
                throw ArgumentException("Unknown component type '" + type->get<std::string>() +
                                        "' in object '" + name + "'");
            }
        }
    }
    if (const auto it = object.find("children"); it != object.end()) {
        if (!it->is_array()) throw FormatException("'children' of object '" + name + "' is not an array");
        for (const auto& child : *it) Validate(child, context);
    }
}

// An absent key or null gives the fallback; an array of another length throws. An element that is
// not a number makes get<float> throw a JSON exception, which BuildObject turns into a
// FormatException with the object's name.
glm::vec3 ReadVec3(const Json& transform, const char* key, glm::vec3 fallback) {
    const auto it = transform.find(key);
    if (it == transform.end() || it->is_null()) return fallback;
    if (!it->is_array() || it->size() != 3)
        throw FormatException(std::string("'") + key + "' needs 3 numbers");
    return {it->at(0).get<float>(), it->at(1).get<float>(), it->at(2).get<float>()};
}

// "transform": {"type": "RectTransform", ...} makes a UI object; a plain Transform is the default.
bool WantsRectTransform(const Json& doc) {
    const auto t = doc.find("transform");
    // A transform that is not a JSON object counts as plain here; BuildObject rejects it later
    // unless it is null.
    if (t == doc.end() || !t->is_object()) return false;
    const auto type = t->find("type");
    if (type == t->end() || type->is_null()) return false;
    if (type->is_string() && *type == "RectTransform") return true;
    if (type->is_string() && *type == "Transform") return false;
    throw FormatException("Malformed object '" + NameOf(doc) + "': the transform type must be " +
                          "\"Transform\" or \"RectTransform\"");
}

// Expects input that has passed Validate. Components are queued before the children are built, so
// pending lists a parent's components ahead of those of its children. If anything throws, the
// unique_ptr frees the partial tree.
std::unique_ptr<SceneObject> BuildObject(const Json& doc, std::vector<PendingFields>& pending) {
    // Static because pending keeps its address after this call has returned.
    static const Json noFields = Json::object();
    const std::string name = NameOf(doc);
    auto object = World::NewDetached(name, WantsRectTransform(doc));
    try {
        object->SetActive(doc.value("active", true));
        object->layer(doc.value("layer", 0));
        object->tag(doc.value("tag", std::string("Untagged")));
        if (const auto t = doc.find("transform"); t != doc.end() && !t->is_null()) {
            if (!t->is_object()) throw FormatException("'transform' is not an object");
            Transform& transform = object->transform();
            transform.localPosition(ReadVec3(*t, "position", glm::vec3(0.0f)));
            transform.localEulerAngles(ReadVec3(*t, "rotation", glm::vec3(0.0f)));
            transform.localScale(ReadVec3(*t, "scale", glm::vec3(1.0f)));
            // Rect data is read at once instead of going through pending, and with no path
            // resolver.
            if (auto* rect = dynamic_cast<RectTransform*>(&transform)) {
                rect->ReadFields(FieldReader(*t, {}, "the transform of object '" + name + "'"));
            }
        }
    } catch (const nlohmann::json::exception& e) {
        throw FormatException("Malformed object '" + name + "': " + e.what());
    } catch (const FormatException& e) {
        // Children are built outside this try block, so an error in a nested object is wrapped
        // once, with that object's name, and not again by each parent.
        throw FormatException("Malformed object '" + name + "': " + e.what());
    }
    if (const auto list = doc.find("components"); list != doc.end()) {
        for (const auto& c : *list) {
            const TypeInfo* type = TypeRegistry::FindComponentType(c.at("type").get<std::string>());
            Component* component = object->AddComponent(type->createComponent());
            const auto fields = c.find("fields");
            pending.push_back({component, type, fields != c.end() ? &*fields : &noFields, name});
        }
    }
    if (const auto children = doc.find("children"); children != doc.end()) {
        for (const auto& child : *children)
            World::AttachChild(object->transform(), BuildObject(child, pending));
    }
    return object;
}

}  // namespace

std::vector<std::unique_ptr<SceneObject>> TreeBuilder::Build(const Json& objects,
                                                             const std::string& context) {
    if (!objects.is_array()) throw FormatException("The objects of " + context + " are not an array");
    for (const auto& o : objects) Validate(o, context);

    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<PendingFields> pending;
    for (const auto& o : objects) roots.push_back(BuildObject(o, pending));

    // Splits the path at the first slash: "Panel/Title/Icon" picks the root "Panel" and asks its
    // transform for "Title/Icon", while "Panel" alone gives the root itself. The first root with a
    // matching name decides, even if the rest of the path is not found under it.
    const auto resolve = [&roots](std::string_view path) -> SceneObject* {
        const auto slash = path.find('/');
        const auto top = path.substr(0, slash);
        for (const auto& root : roots) {
            if (root->name() != top) continue;
            if (slash == std::string_view::npos) return root.get();
            Transform* found = root->transform().Find(path.substr(slash + 1));
            return found != nullptr ? &found->sceneObject() : nullptr;
        }
        return nullptr;
    };
    for (const auto& p : pending) {
        const FieldReader reader(
            *p.fields, resolve,
            "component '" + p.type->name + "' of object '" + p.objectName + "' in " + context);
        p.type->applyComponentFields(*p.component, reader);
    }
    // A separate pass, so that OnFieldsLoaded runs when the fields of all the other components
    // have been applied too.
    for (const auto& p : pending) EngineLog::Guard([&p] { p.component->OnFieldsLoaded(); });
    return roots;
}

}  // namespace engine::detail
