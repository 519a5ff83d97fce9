#pragma once

#include <map>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/engine/Color.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture.h"

namespace engine {

class FieldReader;

// Named shader inputs: floats, colours, vectors and textures, by name or by Shader::PropertyToID id.
// Each kind has its own values, so a float and a colour of one name do not replace each other. A value
// never set reads as zero (a null texture). Shared by Material and MaterialPropertyBlock.
class MaterialProperties {
public:
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int id, float value) { _floats[id] = value; }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;

    void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
    void SetColor(int id, const Color& value) { _colors[id] = value; }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;

    void SetVector(std::string_view name, const glm::vec4& value) {
        SetVector(Shader::PropertyToID(name), value);
    }
    void SetVector(int id, const glm::vec4& value) { _vectors[id] = value; }
    glm::vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    glm::vec4 GetVector(int id) const;

    void SetTexture(std::string_view name, Texture* value) { SetTexture(Shader::PropertyToID(name), value); }
    void SetTexture(int id, Texture* value) { _textures[id] = Handle<Texture>(value); }
    // Null when never set or when the texture has been destroyed.
    Texture* GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    Texture* GetTexture(int id) const;

    // True when a value of any kind was set under the id.
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const;
    bool isEmpty() const {
        return _floats.empty() && _colors.empty() && _vectors.empty() && _textures.empty();
    }
    void Clear();

    // Reads {"floats": {name: n}, "colors": {name: [r, g, b, a]}, "vectors": {name: [x, y, z, w]},
    // "textures": {name: "<built-in texture name>"}}; what is absent keeps its value.
    void ReadProperties(const FieldReader& reader);

private:
    std::map<int, float> _floats;
    std::map<int, Color> _colors;
    std::map<int, glm::vec4> _vectors;
    std::map<int, Handle<Texture>> _textures;
};

}  // namespace engine
