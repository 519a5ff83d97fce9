#pragma once

#include <optional>
#include <string>

#include "platform/engine/Graphic.h"

namespace engine {

// A UI text line (UTF-8). A null text shows an empty line. Authored fields: the Graphic's, "text",
// "fontSize".
class Text : public Graphic {
public:
    const std::string& text() const { return _text; }
    void text(std::optional<std::string> value) { _text = value ? std::move(*value) : std::string(); }
    void text(const char* value) { _text = value != nullptr ? value : ""; }

    int fontSize = 14;

    void ReadFields(const FieldReader& reader) override;

private:
    std::string _text;
};

}  // namespace engine
