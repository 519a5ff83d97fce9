#pragma once

#include <vector>

namespace GlassBlur {

// The frosted-glass blur: a separable Gaussian in two passes over targets of one size.
//   pass 0: vertical   out(x, y) = sum_k w_k * in(x, clamp(y + k))
//   pass 1: horizontal out(x, y) = sum_k w_k * in(clamp(x + k), y)
// with k = -r..r, w_k = exp(-k^2 / (2 sigma^2)) / sum_j exp(-j^2 / (2 sigma^2)), r = ceil(3 sigma)
// (at most kMaxRadius), taps on whole texels and the edge texel repeated past the border. sigma is the
// material's "_BlurSigma" in texels of the target; 0 or less (or NaN) makes both passes a plain copy.
// A source of another size than the destination is first sampled at the destination's texel centres.
inline constexpr const char* GaussianBlurShaderName = "Hidden/UIGrabPassBlur";
inline constexpr int kMaxRadius = 64;

// The normalised weights w_-r..w_r for sigma (one weight of 1 for sigma <= 0).
std::vector<float> GaussianKernel(float sigma);

// Registers the shader for the process; again replaces it with the same passes.
void RegisterGaussianBlurShader();

}  // namespace GlassBlur
