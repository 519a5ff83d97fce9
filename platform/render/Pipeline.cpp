/*
 * Draws a frame: each active base camera renders into a pooled target, its overlay cameras draw on
 * top, and the result is copied to the camera's rectangle on a screen-sized texture. Within one
 * camera, the features queue passes, which are sorted by event and run around the built-in opaque
 * and transparent draws. The features come from a JSON asset whose type names are matched against
 * registered factories, so the types have to be registered before the asset is loaded. All of it
 * shares one lazily made state, which a shutdown callback empties.
 */
#include "platform/render/Pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "platform/engine/BuiltinResources.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CameraPipelineData.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/CameraDraw.h"
#include "platform/render/detail/Bytes.h"
#include "platform/render/detail/ParallelRows.h"

namespace render {

using engine::FieldReader;

namespace {

int DepthTextureId() {
    static const int id = PropertyToID("_CameraDepthTexture");
    return id;
}

// What outlives a frame. A stageCallback of 0 means that RenderFrame is not hooked into the frame
// loop.
struct PipelineState {
    CameraRenderer renderer;
    std::vector<std::unique_ptr<CommandBuffer>> freeBuffers;
    std::map<std::string, RenderPipeline::FeatureFactory, std::less<>> featureTypes;
    std::unique_ptr<RenderTexture> screen;
    std::unique_ptr<RenderTexture> depthTexture;
    int stageCallback = 0;
};

// The state is allocated once and never deleted, so references to it stay usable until the process
// ends; the shutdown callback only empties it. The features go first, while the rest of the state
// still exists.
PipelineState& State() {
    static PipelineState* state = [] {
        auto* s = new PipelineState();
        engine::FrameLoop::AddShutdownCallback([s] {
            s->renderer.ClearFeatures();
            s->freeBuffers.clear();
            s->screen.reset();
            // The global binding refers to this texture's pixels, so it is removed before the
            // texture is destroyed.
            if (s->depthTexture) Globals::UnbindTexture(DepthTextureId(), &s->depthTexture->color());
            s->depthTexture.reset();
            if (s->stageCallback != 0) engine::FrameLoop::RemoveStageCallback(s->stageCallback);
            s->stageCallback = 0;
        });
        return s;
    }();
    return *state;
}

// The depth plane as a float texture, reused while the size stays.
RenderTexture* CopyDepth(RenderTexture& target) {
    auto& slot = State().depthTexture;
    if (!slot || slot->width() != target.width() || slot->height() != target.height()) {
        // Same order as at shutdown: unbind the old pixels, then replace the texture that owns
        // them.
        if (slot) Globals::UnbindTexture(DepthTextureId(), &slot->color());
        slot = std::make_unique<RenderTexture>(RenderTextureDescriptor{
            target.width(), target.height(), 0, TextureFormat::RGBAFloat, FilterMode::Point});
    }
    PixelBuffer& out = slot->color();
    const std::vector<float>& depth = target.depth();
    const int w = target.width();
    detail::ParallelRows(target.height(), 16, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            float* row = out.FloatRow(y);
            for (int x = 0; x < w; ++x) {
                // A target without a depth plane reads as 1 everywhere, the value of the far
                // plane.
                const float d =
                    depth.empty() ? 1.0f : depth[static_cast<size_t>(y) * static_cast<size_t>(w) + x];
                // The depth goes into all four channels, so a reader may take it from whichever it
                // likes.
                std::fill_n(row + static_cast<size_t>(x) * 4, 4, d);
            }
        }
    });
    Globals::SetTexture(DepthTextureId(), Bind(slot.get()));
    return slot.get();
}

// Where a camera's rect starts on the screen, rounded as the camera rounds its pixel size. A rect that
// starts off the screen (negative, or past it) is cut there, not moved; NaN counts as 0.
int ScreenOffset(int whole, float part) {
    // The clamp keeps the product within two screen sizes, so the cast to int cannot overflow on a
    // huge part. With whole 1920, a part of 0.25 gives 480, -0.1 gives -192, and 5 is cut to 2 and
    // gives 3840, which is still off the screen.
    if (std::isnan(part)) return 0;
    const double offset = std::round(static_cast<double>(whole) * std::clamp(part, -2.0f, 2.0f));
    return static_cast<int>(offset);
}

// Stretches source over the camera's rectangle and writes the part that lies on the screen. For
// example, with w 400, ox -100 and a screen 800 wide, x0 is 0 and x1 is 300, and the first column
// written is column 100 of the rectangle (x0 - ox).
void CopyToScreen(const RenderTexture& source, RenderTexture& screen, const engine::Camera& camera) {
    const int w = camera.pixelWidth();
    const int h = camera.pixelHeight();
    if (w <= 0 || h <= 0) return;
    // The camera's rect on the screen: [ox, ox + w) × [oy, oy + h), drawn where it overlaps the screen.
    const int ox = ScreenOffset(screen.width(), camera.rect.x);
    const int oy = ScreenOffset(screen.height(), camera.rect.y);
    const int x0 = std::max(0, ox);
    const int y0 = std::max(0, oy);
    const int x1 = std::min(screen.width(), ox + w);
    const int y1 = std::min(screen.height(), oy + h);
    if (x0 >= x1 || y0 >= y1) return;
    // Source size and rectangle differ when the camera's scaled size is not its pixel size; then,
    // or with another format, each pixel is sampled instead of copied.
    const bool same = source.width() == w && source.height() == h &&
                      source.color().format() == TextureFormat::RGBA32 &&
                      screen.color().format() == TextureFormat::RGBA32;
    const Sampler bilinear{FilterMode::Bilinear, TextureWrapMode::Clamp};
    PixelBuffer& out = screen.color();
    const PixelBuffer& in = source.color();
    detail::ParallelRows(y1 - y0, 16, [&](int firstRow, int lastRow) {
        for (int y = y0 + firstRow; y < y0 + lastRow; ++y) {
            const int row = y - oy;
            if (same) {
                // Both are 8-bit RGBA at one size: whole rows at once.
                std::memcpy(out.Row(y) + static_cast<size_t>(x0) * 4,
                            in.Row(row) + static_cast<size_t>(x0 - ox) * 4, static_cast<size_t>(x1 - x0) * 4);
                continue;
            }
            // The half moves the sample to the pixel's centre. Row and column count from the
            // rectangle's own corner, not from the visible part, so a rectangle cut by the screen
            // edge is cropped and not squeezed.
            const PixelBuffer::RowSampler sampler(
                in, (static_cast<float>(row) + 0.5f) / static_cast<float>(h), bilinear);
            for (int x = x0; x < x1; ++x)
                out.SetPixel(x, y,
                             sampler.Sample((static_cast<float>(x - ox) + 0.5f) / static_cast<float>(w)));
        }
    });
}

// A name from the asset as it goes into a log line: control characters escaped, so that a name cannot
// forge or break lines; UTF-8 is kept.
std::string Printable(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Compared as unsigned: where char is signed, the bytes of a multi-byte UTF-8 character
        // are negative and would count as below 0x20. A newline comes out as \x0A.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

// A camera without pipeline data counts as a base camera, so it renders without further setup.
bool IsBase(const engine::Camera& camera) {
    const auto* data = camera.sceneObject().GetComponent<engine::CameraPipelineData>();
    return data == nullptr || data->renderType == engine::CameraRenderType::Base;
}

// Builds one feature from its asset entry, or logs the reason and returns null. The index, counted
// from 0, is what identifies the entry in the log.
std::unique_ptr<RendererFeature> MakeFeature(const FieldReader::Json& entry, size_t index) {
    const std::string where = "RenderPipeline: feature " + std::to_string(index);
    if (!entry.is_object()) {
        engine::EngineLog::LogError(where + " is not an object.");
        return nullptr;
    }
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string()) {
        engine::EngineLog::LogError(where + " has no type.");
        return nullptr;
    }
    const std::string& typeName = type->get_ref<const std::string&>();
    const auto& types = State().featureTypes;
    const auto factory = types.find(typeName);
    if (factory == types.end()) {
        engine::EngineLog::LogError(where + ": unknown feature type '" + Printable(typeName) + "'.");
        return nullptr;
    }
    std::unique_ptr<RendererFeature> feature = factory->second();
    if (!feature) {
        engine::EngineLog::LogError(where + ": the type '" + Printable(typeName) + "' made no feature.");
        return nullptr;
    }
    // The type name stands in until the entry gives a name of its own. A name or active flag of
    // the wrong JSON type is ignored without a message.
    feature->name = typeName;
    if (const auto name = entry.find("name"); name != entry.end() && name->is_string())
        feature->name = name->get<std::string>();
    if (const auto active = entry.find("active"); active != entry.end() && active->is_boolean())
        feature->SetActive(active->get<bool>());
    // Static, so that the reader can be given a reference that stays valid. ReadFields runs even
    // when the entry has no fields object, and then sees an empty one.
    static const FieldReader::Json kNoFields = FieldReader::Json::object();
    const auto fields = entry.find("fields");
    const bool hasFields = fields != entry.end() && fields->is_object();
    feature->ReadFields(engine::FieldReader(hasFields ? *fields : kNoFields, {}, where));
    return feature;
}

}  // namespace

void ReadPassEvent(const engine::FieldReader& reader, const char* key, PassEvent& out) {
    reader.ReadEnum(key, out,
                    {{"Start", PassEvent::Start},
                     {"BeforeOpaque", PassEvent::BeforeOpaque},
                     {"AfterOpaque", PassEvent::AfterOpaque},
                     {"BeforeTransparent", PassEvent::BeforeTransparent},
                     {"AfterTransparent", PassEvent::AfterTransparent},
                     {"BeforePostProcess", PassEvent::BeforePostProcess},
                     {"AfterPostProcess", PassEvent::AfterPostProcess},
                     {"End", PassEvent::End}});
}

// Create runs before the feature is stored, so one that throws there is never added. The returned
// pointer survives later additions, because the vector moves only the owning pointers; it ends
// when the features are cleared. The feature must not be null.
RendererFeature* CameraRenderer::AddFeature(std::unique_ptr<RendererFeature> feature) {
    feature->Create();
    _features.push_back(std::move(feature));
    return _features.back().get();
}

// Runs one pass from setup to cleanup. The command buffer is shared by all passes of the camera,
// so it is cleared before each use.
void CameraRenderer::RunPass(RenderPass& pass, RenderContext& context, CommandBuffer& cmd,
                             RenderingData& data) {
    // Copied right before the pass, so that it reads the depth as the draws and passes before it
    // left it.
    if ((static_cast<unsigned>(pass.inputs()) & static_cast<unsigned>(PassInputs::Depth)) != 0 &&
        _cameraColor)
        _cameraDepth = CopyDepth(*_cameraColor);
    engine::EngineLog::Guard([&] {
        cmd.Clear();
        pass.OnCameraSetup(cmd, data);
        pass.Configure(cmd, data.cameraData.cameraTargetDescriptor);
        // The setup commands run before Execute, so temporary targets requested there already
        // exist when the pass draws.
        RenderContext::ExecuteCommandBuffer(cmd);
        pass.Execute(context, data);
    });
    // Cleanup has a Guard of its own, so a failure caught in setup or Execute does not skip the
    // release of what the pass took. Without the Clear, the setup commands would run a second
    // time.
    engine::EngineLog::Guard([&] {
        cmd.Clear();
        pass.OnCameraCleanup(cmd);
        RenderContext::ExecuteCommandBuffer(cmd);
    });
}

// Renders one camera into target. The _camera, _cameraColor and _cameraDepth members are set only
// while this runs; passes and DrawRenderers rely on them.
void CameraRenderer::RenderCamera(engine::Camera& camera, RenderTexture& target, bool isOverlay) {
    RenderingData data;
    data.cameraData.camera = &camera;
    data.cameraData.cameraTargetDescriptor = target.descriptor();
    data.cameraData.isOverlay = isOverlay;
    data.renderer = this;
    // An overlay keeps the colours already in the target. Depth is reset to the far plane for both
    // kinds, so nothing drawn by an earlier camera can hide what an overlay draws.
    if (!isOverlay) {
        const auto& c = camera.backgroundColor;
        detail::FillPixels(target.color(), glm::vec4(c.r, c.g, c.b, c.a));
    }
    if (target.hasDepth()) std::fill(target.depth().begin(), target.depth().end(), 1.0f);
    _camera = &camera;
    _cameraColor = &target;
    _cameraDepth = nullptr;
    _queue.clear();
    for (auto& feature : _features) {
        if (feature->isActive()) engine::EngineLog::Guard([&] { feature->AddRenderPasses(*this, data); });
    }
    // A copy, so that a pass queued while passes run cannot disturb the loops below. The pointers
    // do not own: a queued pass has to live until its FrameCleanup at the end.
    std::vector<RenderPass*> passes = _queue;
    // Nulls go before the sort, whose comparison dereferences both sides. The sort is stable, so
    // passes with the same event run in the order they were queued.
    passes.erase(std::remove(passes.begin(), passes.end(), nullptr), passes.end());
    std::stable_sort(passes.begin(), passes.end(), [](const RenderPass* a, const RenderPass* b) {
        return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
    });
    const CameraView view = MakeCameraView(camera);
    const CameraDrawLists lists = CollectDrawLists(camera, view);
    RenderContext context;
    CommandBuffer cmd;
    // Shared by the runUpTo calls: each call goes on where the last one stopped, so every pass
    // runs once.
    size_t next = 0;
    const auto runUpTo = [&](int event) {
        for (; next < passes.size() && static_cast<int>(passes[next]->renderPassEvent) <= event; ++next)
            RunPass(*passes[next], context, cmd, data);
    };
    runUpTo(static_cast<int>(PassEvent::BeforeOpaque));
    DrawOpaque(target, view, lists);
    // Looks at all passes, not only the next group: if one of them wants depth, the texture holds
    // the opaque depth from here on. RunPass renews it for each pass that asks.
    const bool wantsDepth = std::any_of(passes.begin(), passes.end(), [](const RenderPass* pass) {
        return (static_cast<unsigned>(pass->inputs()) & static_cast<unsigned>(PassInputs::Depth)) != 0;
    });
    if (wantsDepth) _cameraDepth = CopyDepth(target);
    runUpTo(static_cast<int>(PassEvent::BeforeTransparent));
    DrawTransparent(target, view, lists);
    // The limit is the largest int, so passes with an event value beyond the named ones still run.
    runUpTo(std::numeric_limits<int>::max());
    // Comes after all passes are done, unlike OnCameraCleanup, which follows each pass. A target
    // that later passes still read can therefore be released here.
    for (RenderPass* pass : passes) {
        engine::EngineLog::Guard([&] {
            cmd.Clear();
            pass->FrameCleanup(cmd);
            RenderContext::ExecuteCommandBuffer(cmd);
        });
    }
    _queue.clear();
    _camera = nullptr;
    _cameraColor = nullptr;
    _cameraDepth = nullptr;
}

// Draws tagged sprites for the camera being rendered; outside RenderCamera there is none and the
// call does nothing. The view is made anew, so it follows changes a pass made to the camera.
void CameraRenderer::DrawRenderers(const std::vector<std::string>& tags, const RendererFilter& filter,
                                   RenderTexture* target) {
    if (_camera == nullptr || _cameraColor == nullptr) return;
    RenderTexture& into = target != nullptr ? *target : *_cameraColor;
    const CameraView view = MakeCameraView(*_camera);
    DrawSprites(into, view, CollectTaggedRenderers(*_camera, view, tags, filter));
}

// The caller owns the result until it is passed to Release; the pool keeps no record of buffers
// that are out.
CommandBuffer* CommandBufferPool::Get(std::string_view name) {
    auto& free = State().freeBuffers;
    std::unique_ptr<CommandBuffer> cmd;
    if (free.empty()) {
        cmd = std::make_unique<CommandBuffer>();
    } else {
        cmd = std::move(free.back());
        free.pop_back();
    }
    cmd->Clear();
    cmd->name = std::string(name);
    return cmd.release();
}

// Takes ownership, so a buffer may be handed back only once per Get and not be used afterwards.
// Clearing it now also frees what its recorded commands captured.
void CommandBufferPool::Release(CommandBuffer* cmd) {
    if (cmd == nullptr) return;
    cmd->Clear();
    State().freeBuffers.emplace_back(cmd);
}

// Repeated calls do nothing while the callback is registered, so a frame is not rendered twice.
void RenderPipeline::Install() {
    auto& s = State();
    if (s.stageCallback != 0) return;
    s.stageCallback = engine::FrameLoop::AddStageCallback(engine::Stage::Render, kRenderStageOrder,
                                                          [] { RenderPipeline::RenderFrame(); });
}

CameraRenderer& RenderPipeline::renderer() {
    return State().renderer;
}

// Registering a name again replaces its factory; features already built stay as they are.
void RenderPipeline::RegisterFeatureType(std::string typeName, FeatureFactory factory) {
    State().featureTypes[std::move(typeName)] = std::move(factory);
}

// Replaces the renderer's features with those of the asset. When the document is missing or has no
// features array, it returns false and the current features stay.
bool RenderPipeline::LoadPipelineAsset(const std::string& resourceName) {
    const auto document = engine::BuiltinResources::LoadJson(resourceName);
    if (!document) return false;
    const auto features = document->is_object() ? document->find("features") : document->end();
    if (!document->is_object() || features == document->end() || !features->is_array()) {
        engine::EngineLog::LogError("RenderPipeline: '" + Printable(resourceName) +
                                    "' has no \"features\" list.");
        return false;
    }
    CameraRenderer& renderer = State().renderer;
    renderer.ClearFeatures();
    for (size_t i = 0; i < features->size(); ++i) {
        // Each entry is guarded by itself: a bad one is logged and left out, the others still
        // load, and the result is still true.
        engine::EngineLog::Guard([&] {
            if (auto feature = MakeFeature((*features)[i], i)) renderer.AddFeature(std::move(feature));
        });
    }
    return true;
}

void RenderPipeline::RenderFrame() {
    auto& s = State();
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    if (width < 1 || height < 1) {
        // Nothing can be shown at this size, and screen() returns null until a later frame has a
        // usable one.
        s.screen.reset();
        return;
    }
    if (!s.screen || s.screen->width() != width || s.screen->height() != height) {
        s.screen = std::make_unique<RenderTexture>(
            RenderTextureDescriptor{width, height, 0, TextureFormat::RGBA32, FilterMode::Bilinear});
    }
    // Opaque black shows wherever no camera's rectangle covers the screen.
    detail::FillPixels(s.screen->color(), {0.0f, 0.0f, 0.0f, 1.0f});
    std::vector<engine::Camera*> cameras = engine::Camera::allCameras();
    cameras.erase(std::remove_if(cameras.begin(), cameras.end(),
                                 [](engine::Camera* c) { return !c->isActiveAndEnabled() || !IsBase(*c); }),
                  cameras.end());
    // A NaN depth counts as 0, so that the order stays a strict one.
    const auto depthOf = [](const engine::Camera* c) { return std::isnan(c->depth) ? 0.0f : c->depth; };
    // Lower depths draw first, so higher ones end up on top; equal depths keep the order of
    // allCameras. Depths of 1, NaN and -1 are drawn as -1, NaN, 1.
    std::stable_sort(cameras.begin(), cameras.end(), [&](const engine::Camera* a, const engine::Camera* b) {
        return depthOf(a) < depthOf(b);
    });
    for (engine::Camera* camera : cameras) {
        // The target has the scaled size, while CopyToScreen fills the unscaled pixel size, so the
        // scale changes the detail and not the area covered.
        const int w = camera->scaledPixelWidth();
        const int h = camera->scaledPixelHeight();
        if (w < 1 || h < 1) continue;
        RenderTexture* target = RenderContext::GetTemporary(
            RenderTextureDescriptor{w, h, 24, TextureFormat::RGBA32, FilterMode::Bilinear});
        s.renderer.RenderCamera(*camera, *target, false);
        if (const auto* data = camera->sceneObject().GetComponent<engine::CameraPipelineData>()) {
            // Copied: an overlay's passes might change the stack while it draws.
            const std::vector<engine::Handle<engine::Camera>> stack = data->cameraStack;
            for (const auto& handle : stack) {
                engine::Camera* overlay = handle.Get();
                // Skips overlays that are gone or inactive, the camera itself, and base cameras,
                // which get their own turn in the outer loop.
                if (overlay == nullptr || overlay == camera || !overlay->isActiveAndEnabled() ||
                    IsBase(*overlay))
                    continue;
                s.renderer.RenderCamera(*overlay, *target, true);
            }
        }
        // Copied after the overlays, so they land in the base camera's rectangle whatever their
        // own says. Only then may the target return to the pool, where the next camera can pick it
        // up.
        CopyToScreen(*target, *s.screen, *camera);
        RenderContext::ReleaseTemporary(target);
    }
}

// Null before the first frame. The texture is replaced when the screen size changes, so the
// pointer should not be kept across frames.
const RenderTexture* RenderPipeline::screen() {
    return State().screen.get();
}

}  // namespace render
