#pragma once

// The render pipeline's entry header: textures and targets, property ids and globals, shaders as
// registered kernels, command buffers, the triangle rasteriser and PNG output.
#include "platform/render/CommandBuffer.h"
#include "platform/render/Pipeline.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/Png.h"
#include "platform/render/Properties.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderRegistry.h"
#include "platform/render/Text.h"
#include "platform/render/ThreadPool.h"
