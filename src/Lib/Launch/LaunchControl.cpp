#include "Lib/Launch/LaunchControl.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "Lib/Base/GameDefine.h"
#include "Lib/Base/GamePackConfig.h"
#include "Lib/Base/Log/Log.h"
#include "Lib/Base/Res/ResPackageControl.h"
#include "Lib/Launch/AOTGenericReferences.h"
#include "platform/engine/Application.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TextAsset.h"
#include "platform/hotload/Metadata.h"
#include "platform/hotload/ModuleLoader.h"
#include "platform/packages/AssetHandle.h"
#include "platform/packages/ResourcePackage.h"

namespace {

// The bytes of a code asset the package verified, or an error naming what is missing.
std::span<const std::uint8_t> AssetBytes(const engine::TextAsset* asset, const std::string& what) {
    if (asset == nullptr)
        throw engine::NullReferenceException("[LaunchControl] the package cannot deliver " + what);
    return asset->bytes();
}

// The package set-up with the loading view's two setters as its callbacks. Built outside a coroutine: the
// callbacks are temporaries here, not in a co_await expression.
tasks::Task<void> InitPackage(ResPlayMode mode, const engine::Handle<LaunchLoadView>& view) {
    return ResPackageControl::Init(
        mode,
        [view](const std::string& text) {
            if (LaunchLoadView* v = view.Get()) v->SetTxt(text);
        },
        [view](float value) {
            if (LaunchLoadView* v = view.Get()) v->SetProgress(value);
        });
}

bool IsOfflineChannel(SdkType sdkType) {
    return sdkType == SdkType::Brakel || sdkType == SdkType::KavvoPC;
}

}  // namespace

void LaunchControl::ReadFields(const engine::FieldReader& reader) {
    LaunchCam = reader.Reference<engine::Camera>("LaunchCam");
    LoadView = reader.Reference<LaunchLoadView>("LoadView");
    AdviceView = reader.Reference<GameAdviceView>("AdviceView");
    PopupView = reader.Reference<LaunchPopupView>("PopupView");
    EventSystem = reader.Reference<engine::EventSystem>("EventSystem");
    reader.ReadEnum("PlayMode", PlayMode,
                    {{"EditorSimulate", ResPlayMode::EditorSimulate},
                     {"Offline", ResPlayMode::Offline},
                     {"Host", ResPlayMode::Host},
                     {"Web", ResPlayMode::Web}});
}

void LaunchControl::Start() {
    engine::Application::runInBackground(true);
    engine::Application::targetFrameRate(60);
    if (GameDefine::IsMachineMobile) {
        engine::Screen::sleepTimeout(engine::Screen::NeverSleep);
        engine::Screen::multiTouchEnabled(false);
        engine::Screen::orientation(engine::ScreenOrientation::AutoRotation);
        engine::Screen::autorotateToPortrait(false);
        engine::Screen::autorotateToPortraitUpsideDown(false);
        engine::Screen::autorotateToLandscapeLeft(true);
        engine::Screen::autorotateToLandscapeRight(true);
    }
    Log::Init();
    // Runs up to the splash's first wait now; an error that ends it reaches the engine log.
    Launch().Forget();
}

tasks::Task<void> LaunchControl::Launch() {
    const engine::Handle<LaunchControl> self(this);
    std::exception_ptr failure;
    try {
        co_await RunSteps();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure == nullptr) co_return;
    // The player is told as for a failed update, and can only quit.
    if (LaunchControl* alive = self.Get()) {
        if (LaunchPopupView* popup = alive->PopupView.Get()) {
            try {
                popup->Show();
            } catch (const std::exception& e) {
                engine::EngineLog::LogException(e);
            }
        }
    }
    std::rethrow_exception(failure);
}

tasks::Task<void> LaunchControl::RunSteps() {
    const engine::Handle<LaunchControl> self(this);
    self->PopupView->Hide();
    self->LoadView->Hide();
    co_await self->InitGamePackConfig();
    self->LoadView->SetProgress(1);
    self->LoadView->SetTxt("初始化中");
    Log::Info(GameDefine::GameBuildPack);
    co_await self->AdviceView->PopAdvice();
    self->LoadView->Show();
    self->ApplyChannelRule();
    if (self->PlayMode == ResPlayMode::Host) {
        if (!co_await self->HotfixRes()) {
            self->PopupView->Show();
            co_return;
        }
    } else {
        tasks::Task<void> init = InitPackage(self->PlayMode, self->LoadView);
        co_await std::move(init);
    }
    const bool updated = co_await self->UpdateDll();
    Log::Info("是否需要更新代码 ", updated);
    co_await self->EnterWorld();
}

void LaunchControl::ApplyChannelRule() {
    if (GameDefine::IsEditor) return;
    if (IsOfflineChannel(GamePackConfig::Instance->sdkType)) PlayMode = ResPlayMode::Offline;
}

tasks::Task<void> LaunchControl::InitGamePackConfig() {
    GamePackConfig::Instance = GamePackConfig::LoadBuiltin();
    if (GameDefine::IsEditor) co_return;
    const GamePackConfig& config = *GamePackConfig::Instance;
    if (IsOfflineChannel(config.sdkType)) {
        PlayMode = ResPlayMode::Offline;
    } else if (config.resLoadMode == ResLoadMode::Host) {
        PlayMode = ResPlayMode::Host;
    } else if (config.resLoadMode == ResLoadMode::Offline) {
        PlayMode = ResPlayMode::Offline;
    }
    co_return;
}

tasks::Task<bool> LaunchControl::HotfixRes() {
    tasks::Task<void> init = InitPackage(ResPlayMode::Host, LoadView);
    co_await std::move(init);
    const std::optional<std::string> version = co_await ResPackageControl::UpdatePackageVersion();
    if (!version || version->empty()) co_return false;
    tasks::Task<bool> manifest = ResPackageControl::UpdateManifest(*version);
    if (!co_await std::move(manifest)) co_return false;
    if (!co_await ResPackageControl::DownloadFiles()) co_return false;
    co_await ResPackageControl::ClearUnusedCacheFiles();
    co_return true;
}

tasks::Task<bool> LaunchControl::UpdateDll() {
    if (GameDefine::IsEditor || engine::Application::isDevelopmentBuild()) co_return false;
    const engine::Handle<LaunchControl> self(this);
    co_await self->LoadMetadataForAOTAssemblies();
    self->LoadView->SetTxt("代码更新");
    for (const std::string_view name : CodeAssemblies) {
        tasks::Task<void> add = self->AddAssembly(std::string(name));
        co_await std::move(add);
    }
    co_return true;
}

tasks::Task<void> LaunchControl::AddAssembly(std::string assemblyName) {
    tasks::Task<engine::TextAsset*> load = ResPackageControl::LoadCodeAssAsync(assemblyName);
    const engine::TextAsset* asset = co_await std::move(load);
    hotload::ModuleLoader::Load(AssetBytes(asset, "the code module " + assemblyName));
}

tasks::Task<void> LaunchControl::LoadMetadataForAOTAssemblies() {
    std::vector<std::string> names = AOTGenericReferences::PatchedAOTAssemblyList;
    const auto brakel = std::find(names.begin(), names.end(), BrakelClientAssembly);
    if (GamePackConfig::Instance->sdkType == SdkType::Brakel) {
        if (brakel == names.end()) names.emplace_back(BrakelClientAssembly);
    } else if (brakel != names.end()) {
        names.erase(brakel);
    }
    for (const std::string& name : names) {
        tasks::Task<engine::TextAsset*> load = ResPackageControl::LoadAotCodeAssAsync(name);
        const engine::TextAsset* asset = co_await std::move(load);
        const auto result = hotload::Metadata::Supplement(AssetBytes(asset, "the description of " + name),
                                                          hotload::SupplementMode::Superset);
        if (result != hotload::SupplementResult::Ok)
            engine::EngineLog::LogError(name + " ATO dll 加载出问题");
    }
}

tasks::Task<void> LaunchControl::EnterWorld() {
    const engine::Handle<LaunchControl> self(this);
    engine::EventSystem& events = *self->EventSystem;
    events.sceneObject().SetActive(false);
    events.enabled(false);
    const auto package = ResPackageControl::DefaultPackage;
    if (package == nullptr) throw engine::NullReferenceException("[LaunchControl] the package is not set up");
    self->_worldHandle = package->LoadAssetAsync<engine::ObjectTemplate>(std::string(WorldTemplateAddress));
    const auto handle = self->_worldHandle;
    co_await handle->Task();
    engine::SceneObject* world = handle->InstantiateSync();
    if (world == nullptr) {
        throw engine::NullReferenceException("[LaunchControl] the world template " +
                                             std::string(WorldTemplateAddress) +
                                             " cannot be created: " + handle->lastError());
    }
    engine::Object::KeepAcrossSceneLoads(&world->transform().root().sceneObject());
    world->name(std::string(WorldName));
    self->LaunchCam->sceneObject().SetActive(false);
}
