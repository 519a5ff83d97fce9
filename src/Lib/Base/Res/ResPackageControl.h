#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Lib/Base/Res/ResPlayMode.h"
#include "platform/tasks/Task.h"

namespace engine {
class TextAsset;
}
namespace packages {
class ResourcePackage;
}

// The one asset package "DefaultPackage" and the launch's work on it: initialisation in a play mode,
// version and manifest from the resource host (three tries of 6, 12 and 18 seconds of frame time), the
// download of every file the manifest needs, the clean-up of unlisted cached files, and the code assets
// the launcher loads. Every operation but ResMode is a task that runs on the main thread and resumes in
// the update stage; the status and progress callbacks of the first Init are called from them.
class ResPackageControl {
public:
    using ShowTxtFun = std::function<void(const std::string&)>;
    using ShowProgressFun = std::function<void(float)>;

    ResPackageControl() = delete;

    // Set by the first Init; empty before.
    static std::shared_ptr<packages::ResourcePackage> DefaultPackage;
    // Set when a file whose name marks it as a code bundle starts downloading; never cleared.
    static bool IsHasCodeUpdate;

    // The first call stores the mode and callbacks, creates the package and ends when its
    // initialisation has ended (a failure is only logged on the Res channel). Later calls complete at
    // once and change nothing. Web or a value outside the enumeration raises
    // engine::ArgumentOutOfRangeException ("resMode") through the task, after the package was created.
    static tasks::Task<void> Init(ResPlayMode resMode, ShowTxtFun showTxtFun,
                                  ShowProgressFun showProgressFun);
    // The host's package version, or nothing after three failed tries.
    static tasks::Task<std::optional<std::string>> UpdatePackageVersion();
    // True as soon as one try made that version's manifest active (and saved it); false after three.
    static tasks::Task<bool> UpdateManifest(std::string packageVersion);
    // True when nothing had to be downloaded or every needed file was.
    static tasks::Task<bool> DownloadFiles();
    // Ends when the removal of cached files the active manifest no longer lists has ended.
    static tasks::Task<void> ClearUnusedCacheFiles();
    // The text asset at "Assets/Bundles/code/<codeName>.bytes" (code_aot/ for the precompiled modules'
    // data), or null when the load failed. The asset stays loaded.
    static tasks::Task<engine::TextAsset*> LoadCodeAssAsync(std::string codeName);
    static tasks::Task<engine::TextAsset*> LoadAotCodeAssAsync(std::string codeName);
    // Loads the package's shader-variant collection and warms it up; a missing one raises
    // engine::NullReferenceException through the task.
    static tasks::Task<void> InitShaderVariant();

    static ResPlayMode ResMode();
};
