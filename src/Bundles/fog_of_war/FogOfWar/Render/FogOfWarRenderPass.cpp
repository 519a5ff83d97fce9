#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarRenderPass.h"

#include <algorithm>
#include <utility>

#include <glm/gtc/matrix_access.hpp>

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMap.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"
#include "platform/engine/Camera.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Material.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Transform.h"
#include "platform/render/Properties.h"

FogOfWarRenderPass::TargetHandle::TargetHandle(std::string n)
    : name(std::move(n)), id(render::PropertyToID(name)) {}

FogOfWarRenderPass::FogOfWarRenderPass()
    : Internal_WorldToProjector(render::PropertyToID("internal_WorldToProjector")) {}

void FogOfWarRenderPass::OnCameraSetup(render::CommandBuffer& cmd, render::RenderingData& data) {
    (void)cmd;
    (void)data;
    const render::RenderTargetIdentifier target =
        renderer != nullptr ? renderer->cameraColorTarget()
                            : render::RenderTargetIdentifier(static_cast<render::RenderTexture*>(nullptr));
    source = target;
    destination = target;
}

void FogOfWarRenderPass::Execute(render::RenderContext& context, render::RenderingData& data) {
    (void)context;
    FogOfWarEffect* effect = FogOfWarEffect::Instance();
    Oru::FogOfWar::FOWMap* map = effect != nullptr ? effect->map() : nullptr;
    if (map == nullptr) {
        // Once when the effect goes missing, not for every camera and frame while it stays so.
        if (!_effectMissingReported) engine::EngineLog::Log("1");
        _effectMissingReported = true;
        return;
    }
    _effectMissingReported = false;
    engine::Texture* mask = map->GetFOWTexture();
    if (mask == nullptr || mask->width < 1 || mask->height < 1 || settings == nullptr) return;
    const engine::Material* blur = settings->BlurMaterial.Get();
    const engine::Material* fog = settings->FogOfWarMaterial.Get();

    render::CommandBuffer* cmd = render::CommandBufferPool::Get(m_ProfilerTag);
    CaculateRay(settings->MainCamera.Get(), *cmd);
    cmd->SetGlobalVector(Internal_WorldToProjector, {effect->xSize(), effect->ySize(), 0.0f, 0.0f});

    cmd->GetTemporaryRT(m_FowTexture.id, mask->width, mask->height, 0, settings->FliterMode);
    cmd->Blit(mask, m_FowTexture.id, blur);
    // A mask one cell wide or high still gets a half-size target of at least one texel.
    cmd->GetTemporaryRT(m_TempColorTextureForBlurFOW.id, std::max(1, mask->width / 2),
                        std::max(1, mask->height / 2), 0, settings->FliterMode);

    // The roles start afresh every execution, so every frame gives the same result for the same mask.
    int fogTarget = m_FowTexture.id;
    int otherTarget = m_TempColorTextureForBlurFOW.id;
    // An authored count in the billions would record that many blits; beyond kMaxBlurIterations the
    // mask is long since flat, so the count stops there.
    for (int done = 0; done < settings->BlurInteration && done < kMaxBlurIterations; ++done) {
        cmd->Blit(fogTarget, otherTarget, blur);
        std::swap(fogTarget, otherTarget);
    }
    cmd->SetGlobalTexture(fogTarget, fogTarget);

    // The camera's target is made at the camera's scaled pixel size; taking the size from it keeps the
    // copy back a one-to-one copy even for a target a caller made at another size.
    const auto& target = data.cameraData.cameraTargetDescriptor;
    cmd->GetTemporaryRT(m_TempColorTextureForBlitCameraColor.id, target.width, target.height);
    cmd->Blit(source, m_TempColorTextureForBlitCameraColor.id, fog);
    cmd->Blit(m_TempColorTextureForBlitCameraColor.id, source);

    cmd->ReleaseTemporaryRT(m_TempColorTextureForBlitCameraColor.id);
    cmd->ReleaseTemporaryRT(m_TempColorTextureForBlurFOW.id);
    cmd->ReleaseTemporaryRT(m_FowTexture.id);
    render::RenderContext::ExecuteCommandBuffer(*cmd);
    render::CommandBufferPool::Release(cmd);
}

void FogOfWarRenderPass::CaculateRay(const engine::Camera* camera, render::CommandBuffer& cmd) {
    if (camera == nullptr) return;
    const float s = camera->orthographicSize;
    const float a = camera->aspect();
    glm::mat4 corners(0.0f);
    corners = glm::row(corners, 0, {-a * s, -s, 0.0f, 0.0f});
    corners = glm::row(corners, 1, {a * s, -s, 0.0f, 0.0f});
    corners = glm::row(corners, 2, {a * s, s, 0.0f, 0.0f});
    corners = glm::row(corners, 3, {-a * s, s, 0.0f, 0.0f});
    cmd.SetGlobalMatrix(render::PropertyToID("_FrustumCornersRay"), corners);
    const glm::vec3 position = camera->transform().position();
    cmd.SetGlobalVector(render::PropertyToID("_CameraPos"), {position.x, position.y, 0.0f, 0.0f});
}
