/*
 * Carries values from a mesh renderer's property block to a UI image. OnCreate secures both
 * components and gives the image a private material, and LateUpdate then refills the block and
 * sends each enabled entry through SetValue.
 */
#include "Scripts/ImageAnim.h"

#include "platform/engine/FieldReader.h"
#include "platform/engine/SceneObject.h"

namespace {

template <class T>
T* GetOrAdd(engine::SceneObject& object) {
    if (T* existing = object.GetComponent<T>()) return existing;
    return object.AddComponent<T>();
}

}  // namespace

void ImageAnim::ReadFields(const engine::FieldReader& reader) {
    // Without the field the current list stays; an empty list in the data does clear it.
    if (!reader.Has("Property")) return;
    std::vector<Data> entries;
    reader.ReadList("Property", [&](const engine::FieldReader& item) {
        Data data;
        item.Read("name", data.name);
        item.Read("type", data.type);
        item.Read("enable", data.enable);
        entries.push_back(std::move(data));
    });
    // The entries are collected aside and swapped in whole, so reading again replaces the list
    // instead of appending to it.
    Property = std::move(entries);
}

void ImageAnim::OnCreate() {
    engine::SceneObject& object = sceneObject();
    m_MeshRenderer = GetOrAdd<engine::MeshRenderer>(object);
    m_MaterialPropertyBlock = engine::MaterialPropertyBlock();
    engine::Image* image = GetOrAdd<engine::Image>(object);
    m_Image = image;
    // An image without a material draws with the UI's default, which has no values of its own: the copy
    // starts empty.
    const engine::Material* current = image->material.Get();
    // SetValue writes into the material, so a shared one would change every other image that uses
    // it.
    engine::Material* copy = current != nullptr ? engine::Material::CreateCopy(*current)
                                                : engine::Asset::Create<engine::Material>();
    m_ImageMat = copy;
    image->material = m_ImageMat;
}

void ImageAnim::LateUpdate() {
    const engine::MeshRenderer* renderer = m_MeshRenderer.Get();
    // With no block set, the image keeps the values it was last given.
    if (renderer == nullptr || !renderer->HasPropertyBlock()) return;
    // The block is a member that SetValue reads, so it has to be filled before the loop.
    renderer->GetPropertyBlock(m_MaterialPropertyBlock);
    for (const Data& data : Property) {
        if (data.enable) SetValue(data.name, data.type);
    }
}

void ImageAnim::SetValue(const std::string& name, const std::string& type) {
    engine::Image* image = m_Image.Get();
    if (image == nullptr) return;
    // A colour goes to the image's tint and needs no material; name only picks the value in the
    // block. With two enabled "Color" entries the later one wins.
    if (type == "Color") {
        image->color = m_MaterialPropertyBlock.GetColor(name);
        return;
    }
    // Taken from the image on each call, so the values go to whichever material it draws with now.
    engine::Material* material = image->material.Get();
    if (material == nullptr) return;
    if (type == "Float" || type == "Range") {
        material->SetFloat(name, m_MaterialPropertyBlock.GetFloat(name));
    } else if (type == "Vector") {
        material->SetVector(name, m_MaterialPropertyBlock.GetVector(name));
    }
}

void ImageAnim::OnDestroy() {
    engine::Object::Destroy(m_ImageMat.Get());
    m_ImageMat = nullptr;
}
