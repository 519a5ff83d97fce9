#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Lib/Base/Res/ResPlayMode.h"
#include "Lib/Launch/GameAdviceView.h"
#include "Lib/Launch/LaunchLoadView.h"
#include "Lib/Launch/LaunchPopupView.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Camera.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"

namespace packages {
class AssetHandle;
}

// The launch scene's driver. Its start hook applies the application settings, starts logging and runs
// the launch once without waiting for it: the pack configuration and play mode, the advice splash, the
// package (brought up to date from the host, or only opened), the program modules' descriptions and the
// three downloaded code modules, then the world object from the package. A failed resource update, or an
// error of any step, ends the launch with the failure pop-up shown; an error is also reported to the
// engine log. Main thread; every step resumes in the frame loop.
class LaunchControl : public engine::Behaviour {
public:
    // The five references must be set in the scene; a missing one ends the launch at its first use.
    engine::Handle<engine::Camera> LaunchCam;
    engine::Handle<LaunchLoadView> LoadView;
    engine::Handle<GameAdviceView> AdviceView;
    engine::Handle<LaunchPopupView> PopupView;
    engine::Handle<engine::EventSystem> EventSystem;
    // Counts in the editor; outside it the pack configuration decides (see InitGamePackConfig).
    ResPlayMode PlayMode = ResPlayMode::EditorSimulate;

    // The downloaded code modules, in load order.
    static constexpr std::string_view CodeAssemblies[] = {"Table.dll", "Model.dll", "Hotfix.dll"};
    // The Brakel channel's platform client module, supplemented in Brakel builds only, last.
    static constexpr std::string_view BrakelClientAssembly = "BrakelClient.dll";
    static constexpr std::string_view WorldTemplateAddress = "Assets/Bundles/Prefabs/World.prefab";
    static constexpr std::string_view WorldName = "[World]";

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void Start() override;

private:
    tasks::Task<void> Launch();
    tasks::Task<void> RunSteps();
    tasks::Task<void> InitGamePackConfig();
    tasks::Task<bool> HotfixRes();
    tasks::Task<bool> UpdateDll();
    tasks::Task<void> AddAssembly(std::string assemblyName);
    tasks::Task<void> LoadMetadataForAOTAssemblies();
    tasks::Task<void> EnterWorld();

    // Outside the editor the Brakel and KavvoPC channels always run from the shipped package.
    void ApplyChannelRule();

    // Never released: the world's template stays loaded for the application's life.
    std::shared_ptr<packages::AssetHandle> _worldHandle;
};
