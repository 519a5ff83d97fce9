#pragma once

// The frosted-glass panels' code module, "GlassBlur": the component UIGrabPass, so scenes can add it by
// name, and the pipeline feature "UIGrabPassFeature" with its blur shader. Registers once; later calls
// do nothing.
inline constexpr const char* GlassBlurModuleName = "GlassBlur";

void RegisterGlassBlurModule();
