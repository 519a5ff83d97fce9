#include "platform/render/Pipeline.h"

#include <algorithm>
#include <map>

#include "platform/engine/Camera.h"
#include "platform/engine/FrameLoop.h"

namespace render {

namespace {

struct PipelineState {
    CameraRenderer renderer;
    std::vector<std::unique_ptr<CommandBuffer>> freeBuffers;
    std::map<std::string, RenderPipeline::FeatureFactory, std::less<>> featureTypes;
};

PipelineState& State() {
    static PipelineState* state = [] {
        auto* s = new PipelineState();
        engine::FrameLoop::AddShutdownCallback([s] {
            s->renderer.ClearFeatures();
            s->freeBuffers.clear();
        });
        return s;
    }();
    return *state;
}

}  // namespace

RendererFeature* CameraRenderer::AddFeature(std::unique_ptr<RendererFeature> feature) {
    feature->Create();
    _features.push_back(std::move(feature));
    return _features.back().get();
}

void CameraRenderer::RenderCamera(engine::Camera& camera, RenderTexture& target, bool isOverlay) {
    RenderingData data;
    data.cameraData.camera = &camera;
    data.cameraData.cameraTargetDescriptor = target.descriptor();
    data.cameraData.isOverlay = isOverlay;
    if (!isOverlay) {
        const auto& c = camera.backgroundColor;
        target.color().Fill(glm::vec4(c.r, c.g, c.b, c.a));
        if (target.hasDepth()) std::fill(target.depth().begin(), target.depth().end(), 1.0f);
    }
    _cameraColor = &target;
    _queue.clear();
    for (auto& feature : _features) {
        if (feature->isActive()) feature->AddRenderPasses(*this, data);
    }
    std::vector<RenderPass*> passes = _queue;
    std::stable_sort(passes.begin(), passes.end(), [](const RenderPass* a, const RenderPass* b) {
        return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
    });
    RenderContext context;
    CommandBuffer cmd;
    for (RenderPass* pass : passes) {
        cmd.Clear();
        pass->OnCameraSetup(cmd, data);
        pass->Configure(cmd, data.cameraData.cameraTargetDescriptor);
        RenderContext::ExecuteCommandBuffer(cmd);
        pass->Execute(context, data);
        cmd.Clear();
        pass->OnCameraCleanup(cmd);
        RenderContext::ExecuteCommandBuffer(cmd);
    }
    for (RenderPass* pass : passes) {
        cmd.Clear();
        pass->FrameCleanup(cmd);
        RenderContext::ExecuteCommandBuffer(cmd);
    }
    _queue.clear();
    _cameraColor = nullptr;
}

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

void CommandBufferPool::Release(CommandBuffer* cmd) {
    if (cmd == nullptr) return;
    cmd->Clear();
    State().freeBuffers.emplace_back(cmd);
}

void RenderPipeline::Install() {}

CameraRenderer& RenderPipeline::renderer() {
    return State().renderer;
}

void RenderPipeline::RegisterFeatureType(std::string typeName, FeatureFactory factory) {
    State().featureTypes[std::move(typeName)] = std::move(factory);
}

bool RenderPipeline::LoadPipelineAsset(const std::string& resourceName) {
    (void)resourceName;
    return false;
}

void RenderPipeline::RenderFrame() {}

const RenderTexture* RenderPipeline::screen() {
    return nullptr;
}

}  // namespace render
