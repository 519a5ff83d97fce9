#pragma once

namespace engine {
class FieldReader;
}
namespace render {
enum class PassEvent : int;
}

namespace render_features {
// Reads a pass event given by member name ("AfterOpaque") or by a member's number (300).
void ReadPassEvent(const engine::FieldReader& reader, const char* key, render::PassEvent& out);
}  // namespace render_features

// Registers GrabScreenFeature, CopyDepthFeature and CustomBlitFeature with the render pipeline; again
// does no harm.
void RegisterRenderFeatures();
