#pragma once

#include <string>
#include <vector>

#include "platform/engine/Asset.h"

namespace engine {

// A list of shader variants (a shader name and the keywords it is compiled with) that a game prepares
// before first use, so that no frame stalls on the preparation later. Its JSON:
//   {"variants": [{"shader": "Fog/Blur", "keywords": ["HIGH_QUALITY"]}, ...]}
// Main thread only.
class ShaderVariantCollection : public Asset {
public:
    // The file extension of a collection's asset address ("Assets/.../ShaderVariants.shadervariants").
    static constexpr const char* kFileExtension = ".shadervariants";

    struct Variant {
        std::string shader;
        std::vector<std::string> keywords;
        bool operator==(const Variant&) const = default;
    };

    const std::vector<Variant>& variants() const { return _variants; }
    int variantCount() const { return static_cast<int>(_variants.size()); }
    // Prepares every variant once; a second call does nothing.
    void WarmUp();
    bool isWarmedUp() const { return _warmedUp; }

    // Reads "variants"; a malformed entry (no shader name, keywords that are not texts) is skipped with a
    // warning in the engine log.
    void ReadFields(const FieldReader& reader) override;

private:
    std::vector<Variant> _variants;
    bool _warmedUp = false;
};

}  // namespace engine
