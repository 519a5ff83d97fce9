/*
 * Builds a material from another one or from authored JSON.
 */
#include "platform/engine/Material.h"

#include <memory>

#include "platform/engine/FieldReader.h"

namespace engine {

Material* Material::CreateCopy(const Material& source) {
    auto copy = std::make_unique<Material>(source.shaderName);
    copy->name(source.name());
    copy->renderQueue = source.renderQueue;
    // Only the property part is assigned through the base, because Object deletes copy assignment;
    // the name and queue are therefore set by hand.
    static_cast<MaterialProperties&>(*copy) = source;
    return static_cast<Material*>(Adopt(std::move(copy)));
}

void Material::ReadFields(const FieldReader& reader) {
    reader.Read("shader", shaderName);
    reader.Read("renderQueue", renderQueue);
    ReadProperties(reader);
}

}  // namespace engine
