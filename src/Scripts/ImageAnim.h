#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/engine/Material.h"
#include "platform/engine/MaterialPropertyBlock.h"
#include "platform/engine/MeshRenderer.h"

// Lets a UI image follow values an animation writes into the property block of the mesh renderer on the
// same object: every late update the enabled entries of Property are copied, in list order, into the
// image's own material copy ("Float", "Range", "Vector") or its tint colour ("Color").
//
// The object gets an Image and a MeshRenderer when it has none (when the component is created). The
// material copy belongs to the component and is destroyed with it; the image then falls back to the UI's
// default material. Main thread only.
class ImageAnim : public engine::Behaviour {
public:
    // One value to copy. type is exact and case-sensitive: "Color", "Float", "Range" or "Vector"; any
    // other text is ignored, as is an entry with enable off.
    struct Data {
        std::string name;
        std::string type;
        bool enable = false;
    };

    std::vector<Data> Property;

    void ReadFields(const engine::FieldReader& reader) override;

    // The copy the image draws with; null before the component is created and after it is destroyed.
    engine::Material* imageMaterial() const { return m_ImageMat.Get(); }

protected:
    void OnCreate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void SetValue(const std::string& name, const std::string& type);

    engine::Handle<engine::Image> m_Image;
    engine::Handle<engine::Material> m_ImageMat;
    engine::Handle<engine::MeshRenderer> m_MeshRenderer;
    engine::MaterialPropertyBlock m_MaterialPropertyBlock;
};
