#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderTags.h"

namespace engine {
class Camera;
class FieldReader;
}  // namespace engine

namespace render {

// Where a pass runs within one camera's rendering. Passes run in rising value, passes of one value in
// the order they were enqueued. The camera's own drawing sits between the events: opaque renderers
// after BeforeOpaque, transparent ones (sprites and UI) after BeforeTransparent.
enum class PassEvent : int {
    Start = 0,
    BeforeOpaque = 200,
    AfterOpaque = 300,
    BeforeTransparent = 450,
    AfterTransparent = 500,
    BeforePostProcess = 550,
    AfterPostProcess = 600,
    End = 1000,
};

// Reads an authored pass event, by member name ("AfterOpaque") or by a member's number (300); anything else
// leaves it as it is, with a warning.
void ReadPassEvent(const engine::FieldReader& reader, const char* key, PassEvent& out);

// What a pass reads besides the camera colour; the renderer produces it for the camera.
enum class PassInputs : unsigned { None = 0, Depth = 1 };

// The camera being rendered and its target.
struct CameraData {
    engine::Camera* camera = nullptr;
    // The camera's colour target: scaledPixelWidth × scaledPixelHeight, RGBA32, with depth.
    RenderTextureDescriptor cameraTargetDescriptor;
    bool isOverlay = false;
};

class CameraRenderer;

struct RenderingData {
    CameraData cameraData;
    // The renderer drawing this camera: passes draw the camera's renderers through it.
    CameraRenderer* renderer = nullptr;
};

// A temporary target named by a global texture name: the id is taken from the name once, at Init.
struct TargetHandle {
    int id = 0;

    void Init(std::string_view name) { id = PropertyToID(name); }
    RenderTargetIdentifier Identifier() const { return id; }
};

// A pass of a feature. One object is enqueued again every camera and frame; the renderer calls, for
// each camera: OnCameraSetup, Configure, Execute, OnCameraCleanup, then FrameCleanup once the camera
// is done.
class RenderPass {
public:
    virtual ~RenderPass() = default;

    PassEvent renderPassEvent = PassEvent::AfterOpaque;

    void ConfigureInput(PassInputs inputs) { _inputs = inputs; }
    PassInputs inputs() const { return _inputs; }

    virtual void OnCameraSetup(CommandBuffer& cmd, RenderingData& data) {
        (void)cmd;
        (void)data;
    }
    virtual void Configure(CommandBuffer& cmd, const RenderTextureDescriptor& cameraTextureDescriptor) {
        (void)cmd;
        (void)cameraTextureDescriptor;
    }
    virtual void Execute(RenderContext& context, RenderingData& data) = 0;
    virtual void OnCameraCleanup(CommandBuffer& cmd) { (void)cmd; }
    virtual void FrameCleanup(CommandBuffer& cmd) { (void)cmd; }

protected:
    // Records a blit into cmd: a copy without a material, else the material's shader pass.
    static void Blit(CommandBuffer& cmd, RenderTargetIdentifier source, RenderTargetIdentifier destination,
                     const engine::Material* material = nullptr, int pass = 0) {
        if (material == nullptr) {
            cmd.Blit(source, destination);
        } else {
            cmd.Blit(source, destination, material, pass);
        }
    }

private:
    PassInputs _inputs = PassInputs::None;
};

// A feature of the renderer: created once (Create), then asked every camera and frame to enqueue its
// passes. An inactive feature is not asked.
class RendererFeature {
public:
    virtual ~RendererFeature() = default;

    std::string name;
    bool isActive() const { return _active; }
    void SetActive(bool active) { _active = active; }

    virtual void Create() = 0;
    virtual void AddRenderPasses(CameraRenderer& renderer, RenderingData& data) = 0;
    // The feature's authored settings ("fields" of its entry in the pipeline asset).
    virtual void ReadFields(const engine::FieldReader& reader) { (void)reader; }

private:
    bool _active = true;
};

// Draws one camera: clears its target, draws its renderers, runs the enqueued passes at their events.
// The renderer the pipeline draws every camera with holds the features.
class CameraRenderer {
public:
    // Valid while a camera renders (from the features' AddRenderPasses to the last pass's cleanup).
    void EnqueuePass(RenderPass* pass) { _queue.push_back(pass); }
    const std::vector<RenderPass*>& enqueuedPasses() const { return _queue; }

    // The colour (and depth) target of the camera rendering now; null between cameras.
    RenderTexture* cameraColorTexture() const { return _cameraColor; }
    RenderTargetIdentifier cameraColorTarget() const { return _cameraColor; }
    // The camera target's depth as a texture (depth in every channel, 0 near to 1 far), made before each
    // pass that configured PassInputs::Depth and bound to the global "_CameraDepthTexture"; null between
    // cameras and for a camera none of whose passes asked for it.
    // A camera one of whose passes asked for it also gets it made right after the opaque drawing, so that
    // passes and drawing after that see the opaque depth whatever the asking pass's event.
    const RenderTexture* cameraDepthTexture() const { return _cameraDepth; }

    // Draws, into target (the camera's colour target when null), the sprites of the camera rendering now
    // whose material's shader declares one of tags (see RegisterShaderTags) and that pass filter; in
    // sorting layer, render queue, then far-to-near order, blended as transparent drawing is. Nothing
    // between cameras.
    void DrawRenderers(const std::vector<std::string>& tags, const RendererFilter& filter,
                       RenderTexture* target = nullptr);

    const std::vector<std::unique_ptr<RendererFeature>>& features() const { return _features; }
    // Adds a feature and runs its Create.
    RendererFeature* AddFeature(std::unique_ptr<RendererFeature> feature);
    // Drops every feature (their passes with them).
    void ClearFeatures() { _features.clear(); }

    // Renders one camera into target (its size is the camera's scaled pixel size): clears it to the
    // camera's background (an overlay keeps the colour and clears only the depth), then runs the features'
    // passes in event order with the camera's drawing between them (opaque after the passes up to
    // BeforeOpaque, transparent sprites and the UI after those up to BeforeTransparent). What a pass
    // throws goes to the engine log; the rest still run.
    void RenderCamera(engine::Camera& camera, RenderTexture& target, bool isOverlay);

private:
    void RunPass(RenderPass& pass, RenderContext& context, CommandBuffer& cmd, RenderingData& data);

    std::vector<std::unique_ptr<RendererFeature>> _features;
    std::vector<RenderPass*> _queue;
    engine::Camera* _camera = nullptr;
    RenderTexture* _cameraColor = nullptr;
    RenderTexture* _cameraDepth = nullptr;
};

// Command buffers lent to passes for one execution.
class CommandBufferPool {
public:
    static CommandBuffer* Get(std::string_view name = {});
    static void Release(CommandBuffer* cmd);
};

// The engine's render pipeline: the renderer, feature types by name, and the frame it renders in the
// frame loop's render stage (every enabled base camera by depth, each with its overlay stack, into its
// part of the screen). Main thread only; everything is dropped at engine shutdown.
class RenderPipeline {
public:
    // The order of the render-stage callback: readers of the finished frame register after it.
    static constexpr int kRenderStageOrder = 0;

    // Registers the render-stage callback for this engine boot; again after a shutdown. Idempotent.
    static void Install();

    static CameraRenderer& renderer();

    // Feature types the pipeline asset can name.
    using FeatureFactory = std::function<std::unique_ptr<RendererFeature>()>;
    static void RegisterFeatureType(std::string typeName, FeatureFactory factory);
    template <class T>
    static void RegisterFeatureType(std::string typeName) {
        RegisterFeatureType(std::move(typeName), [] { return std::unique_ptr<RendererFeature>(new T()); });
    }

    // Replaces the renderer's features by those of a built-in resource, JSON
    // {"features": [{"type": "<registered type>", "name": "...", "active": true, "fields": {...}}]}.
    // Unknown types and bad entries: an engine-log error each, the rest still load. False when the
    // resource is missing or malformed.
    static bool LoadPipelineAsset(const std::string& resourceName);

    // Renders every camera now into the screen image (what the render stage does).
    static void RenderFrame();
    // The last rendered frame at the screen's size (engine::Screen), RGBA32, or null before the first
    // (and while the screen has no pixels). Cleared to opaque black, then each base camera's target is
    // copied into its rect, bilinear when its renderScale makes the sizes differ.
    static const RenderTexture* screen();
};

}  // namespace render
