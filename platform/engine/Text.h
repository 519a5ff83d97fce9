#pragma once

#include <optional>
#include <string>

#include "platform/engine/Graphic.h"
#include "platform/render/Text.h"

namespace engine {

// A UI text line (UTF-8). A null text shows an empty line. Authored fields: the Graphic's, "text",
// "fontSize", "alignment" (a render::TextAnchor by member name or number).
class Text : public Graphic {
public:
    const std::string& text() const { return _text; }
    void text(std::optional<std::string> value) { _text = value ? std::move(*value) : std::string(); }
    void text(const char* value) { _text = value != nullptr ? value : ""; }

    int fontSize = 14;
    render::TextAnchor alignment = render::TextAnchor::UpperLeft;

    void ReadFields(const FieldReader& reader) override;

private:
    std::string _text;
};

}  // namespace engine
