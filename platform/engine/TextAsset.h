#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/engine/Asset.h"

namespace engine {

// Raw bytes as an asset (a code module image, a data table). The bytes are a view into a buffer shared
// with their owner (a loaded bundle), so a text asset never copies them; the buffer lives as long as the
// asset. Read from JSON (as a built-in resource) it holds the "text" field's bytes.
class TextAsset : public Asset {
public:
    TextAsset() = default;
    TextAsset(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes)
        : _owner(std::move(owner)), _bytes(bytes) {}

    std::span<const std::uint8_t> bytes() const { return _bytes; }
    // The bytes as text (not checked for UTF-8).
    std::string_view text() const { return {reinterpret_cast<const char*>(_bytes.data()), _bytes.size()}; }

    void ReadFields(const FieldReader& reader) override;

private:
    std::shared_ptr<const void> _owner;
    std::span<const std::uint8_t> _bytes;
};

}  // namespace engine
