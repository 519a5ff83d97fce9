#include "Lib/Base/Res/ResPackageControl.h"

#include <string_view>
#include <utility>

#include "Lib/Base/GamePackConfig.h"
#include "Lib/Base/Helper/StringUtility.h"
#include "Lib/Base/Log/Log.h"
#include "Lib/Base/Res/GameDecryptionServices.h"
#include "Lib/Base/Res/GameQueryServices.h"
#include "Lib/Base/Res/RemoteServices.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ShaderVariantCollection.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Time.h"
#include "platform/packages/Packages.h"
#include "platform/tasks/Awaitables.h"

std::shared_ptr<packages::ResourcePackage> ResPackageControl::DefaultPackage;
bool ResPackageControl::IsHasCodeUpdate = false;

namespace {

constexpr const char* kDefaultPackageName = "DefaultPackage";
constexpr std::string_view kLoadStr = "正在下载文件中{0:F2}M/{1:F2}M";
constexpr double kBytesToMebibytes = 1.0 / 1048576.0;
constexpr const char* kNullReference = "Object reference not set to an instance of an object.";

struct State {
    bool isInitSign = false;
    ResPlayMode resMode = ResPlayMode::EditorSimulate;
    ResPackageControl::ShowTxtFun showTxtFun;
    ResPackageControl::ShowProgressFun showProgressFun;
};

State& GetState() {
    static State state;
    return state;
}

// The controller lives for the process, but a test boots the engine more than once: each boot starts
// from the state of a fresh process.
void ResetAtShutdown() {
    GetState() = State{};
    ResPackageControl::DefaultPackage.reset();
    ResPackageControl::IsHasCodeUpdate = false;
}

void EnsureHooked() {
    static const bool hooked = [] {
        engine::FrameLoop::AddShutdownCallback(&ResetAtShutdown);
        return true;
    }();
    static_cast<void>(hooked);
}

void ShowTxt(const std::string& text) {
    const auto& fun = GetState().showTxtFun;
    if (!fun) throw engine::NullReferenceException(kNullReference);
    fun(text);
}

void ShowProgress(float value) {
    const auto& fun = GetState().showProgressFun;
    if (!fun) throw engine::NullReferenceException(kNullReference);
    fun(value);
}

// ASCII lower-casing: the same result on every locale (a culture's rules can map "I" elsewhere).
std::string ToLowerInvariant(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string HostRoot(const GamePackConfig& config) {
    const std::string version = StringUtility::Format("{0}", config.ResVersion());
    const std::string& address = config.resHostAddress;
    std::string root;
    if (address.empty()) {
        root = version;
    } else if (address.back() == '/') {
        root = address + version;
    } else {
        root = address + "/" + version;
    }
    return ToLowerInvariant(std::move(root));
}

std::shared_ptr<packages::ResourcePackage> GetDefaultPackageByName() {
    return packages::PackageManager::GetPackage(kDefaultPackageName);
}

// Waits a frame at a time while the operation runs and its try has frame time left.
tasks::Task<void> TimedWait(std::shared_ptr<packages::AsyncOperationBase> operation, int32_t sumRunTime) {
    float runTime = 0;
    while (!operation->isDone() && runTime < static_cast<float>(sumRunTime)) {
        runTime += static_cast<float>(engine::Time::deltaTime());
        co_await tasks::Yield(tasks::Timing::Update);
    }
}

tasks::Task<void> InitializePackage(ResPlayMode resMode, std::shared_ptr<packages::ResourcePackage> package) {
    packages::PackageInitParameters parameters;
    switch (resMode) {
        case ResPlayMode::Host: {
            const GamePackConfig* config = GamePackConfig::Instance.Get();
            if (config == nullptr) {
                throw engine::NullReferenceException(kNullReference);
            }
            const std::string root = HostRoot(*config);
            Log::Info(LoggerType::Res, "资源路径：", root);
            parameters = packages::PackageInitParameters::Host(std::make_shared<GameQueryServices>(),
                                                               std::make_shared<RemoteServices>(root, root));
            break;
        }
        case ResPlayMode::Offline:
            parameters = packages::PackageInitParameters::Offline();
            break;
        case ResPlayMode::EditorSimulate:
            parameters = packages::PackageInitParameters::EditorSimulate(
                packages::PackageManager::SimulateBuild(kDefaultPackageName));
            break;
        default:
            throw engine::ArgumentOutOfRangeException(
                "Specified argument was out of the range of valid values. (Parameter 'resMode')\nActual "
                "value was " +
                std::to_string(static_cast<int32_t>(resMode)) + ".");
    }
    parameters.decryptionServices = std::make_shared<GameDecryptionServices>();
    const auto operation = package->InitializeAsync(std::move(parameters));
    co_await operation->Task();
    if (operation->status() == packages::OperationStatus::Succeed) {
        Log::Info("资源包初始化成功！", LoggerType::Res);
    } else {
        Log::Error(LoggerType::Res, "资源包初始化失败：", operation->error());
    }
}

tasks::Task<std::optional<std::string>> TryGetPackageVersion(
    std::shared_ptr<packages::ResourcePackage> package, int32_t tryCount) {
    const int32_t sumRunTime = 6 * tryCount;
    const auto operation = package->RequestPackageVersionAsync(true, sumRunTime);
    co_await TimedWait(operation, sumRunTime);
    if (operation->status() == packages::OperationStatus::Succeed) {
        Log::Info("Updated package Version: ", operation->packageVersion());
        co_return operation->packageVersion();
    }
    Log::Error("更新失败");
    co_return std::nullopt;
}

tasks::Task<bool> TryUpdateManifest(std::string packageVersion, int32_t tryCount = 3) {
    const int32_t sumRunTime = 6 * tryCount;
    const auto package = GetDefaultPackageByName();
    const auto operation = package->UpdatePackageManifestAsync(packageVersion, true, sumRunTime);
    co_await TimedWait(operation, sumRunTime);
    if (operation->isDone() && operation->status() == packages::OperationStatus::Succeed) {
        Log::Debug("Updated  Manifest", LoggerType::None);
        co_return true;
    }
    Log::Error("更新Manifest失败");
    co_return false;
}

// Marks a code bundle's download; kept by the downloader, so it holds no state of its own.
void OnStartDownloadFile(const std::string& fileName, int64_t /*sizeBytes*/) {
    for (const std::string_view marker : {"code_hotfix", "code_table", "code_model"}) {
        if (fileName.find(marker) != std::string::npos) {
            ResPackageControl::IsHasCodeUpdate = true;
            return;
        }
    }
}

tasks::Task<engine::TextAsset*> LoadTextAsset(std::string address) {
    if (!ResPackageControl::DefaultPackage) {
        throw engine::NullReferenceException(kNullReference);
    }
    const auto handle = ResPackageControl::DefaultPackage->LoadAssetAsync<engine::TextAsset>(address, 0);
    co_await handle->Task();
    co_return handle->GetAssetObject<engine::TextAsset>();
}

}  // namespace

tasks::Task<void> ResPackageControl::Init(ResPlayMode resMode, ShowTxtFun showTxtFun,
                                          ShowProgressFun showProgressFun) {
    EnsureHooked();
    State& state = GetState();
    if (state.isInitSign) co_return;
    state.showTxtFun = std::move(showTxtFun);
    state.showProgressFun = std::move(showProgressFun);
    state.isInitSign = true;
    state.resMode = resMode;
    packages::PackageManager::Initialize();
    DefaultPackage = packages::PackageManager::CreatePackage(kDefaultPackageName);
    packages::PackageManager::SetDefaultPackage(DefaultPackage);
    co_await InitializePackage(state.resMode, DefaultPackage);
}

tasks::Task<std::optional<std::string>> ResPackageControl::UpdatePackageVersion() {
    std::optional<std::string> result = std::string();
    const auto package = GetDefaultPackageByName();
    ShowTxt("正在前往Lunvar世界，请道友稍等");
    ShowProgress(0);
    for (int32_t tryCount = 1; tryCount <= 3; ++tryCount) {
        result = co_await TryGetPackageVersion(package, tryCount);
        if (result && !result->empty()) co_return result;
    }
    co_return result;
}

tasks::Task<bool> ResPackageControl::UpdateManifest(std::string packageVersion) {
    // The manifest step is one report at its start: half the bar.
    ShowProgress(0.5f);
    for (int32_t tryCount = 1; tryCount <= 3; ++tryCount) {
        if (co_await TryUpdateManifest(packageVersion, tryCount)) co_return true;
    }
    co_return false;
}

tasks::Task<bool> ResPackageControl::DownloadFiles() {
    const auto downloader = packages::PackageManager::CreateResourceDownloader(10, 3);
    downloader->AddStartHandler(&OnStartDownloadFile);
    const int32_t totalCount = downloader->TotalDownloadCount();
    if (totalCount == 0) {
        Log::Debug("Not found any download files !", LoggerType::None);
        co_return true;
    }
    ShowTxt("开始下载资源");
    ShowProgress(0);
    Log::Info("Found total ", totalCount, " files that need download ！");
    downloader->BeginDownload();
    const int64_t totalBytes = downloader->TotalDownloadBytes();
    const double totalDownloadBytes = static_cast<double>(totalBytes) * kBytesToMebibytes;
    while (!downloader->isDone()) {
        const int64_t currentBytes = downloader->CurrentDownloadBytes();
        ShowTxt(StringUtility::Format(kLoadStr, static_cast<double>(currentBytes) * kBytesToMebibytes,
                                      totalDownloadBytes));
        // Files that total 0 bytes are as good as downloaded; a division would give NaN.
        ShowProgress(totalBytes == 0 ? 1.0f
                                     : static_cast<float>(currentBytes) / static_cast<float>(totalBytes));
        co_await tasks::Yield(tasks::Timing::Update);
    }
    if (downloader->status() == packages::OperationStatus::Succeed) {
        ShowProgress(1);
        Log::Debug("下载成功", LoggerType::None);
        co_return true;
    }
    Log::Error("下载文件遇到失败");
    co_return false;
}

tasks::Task<void> ResPackageControl::ClearUnusedCacheFiles() {
    ShowTxt("下载资源完成");
    ShowProgress(1);
    const auto package = GetDefaultPackageByName();
    const auto operation = package->ClearUnusedCacheFilesAsync();
    while (!operation->isDone()) co_await tasks::Yield(tasks::Timing::Update);
}

tasks::Task<engine::TextAsset*> ResPackageControl::LoadCodeAssAsync(std::string codeName) {
    return LoadTextAsset("Assets/Bundles/code/" + codeName + ".bytes");
}

tasks::Task<engine::TextAsset*> ResPackageControl::LoadAotCodeAssAsync(std::string codeName) {
    return LoadTextAsset("Assets/Bundles/code_aot/" + codeName + ".bytes");
}

tasks::Task<void> ResPackageControl::InitShaderVariant() {
    if (!DefaultPackage) throw engine::NullReferenceException(kNullReference);
    const auto handle = DefaultPackage->LoadAssetSync<engine::ShaderVariantCollection>(
        "Assets/Bundles/ShaderVariants/ShaderVariants.shadervariants");
    co_await handle->Task();
    engine::ShaderVariantCollection* collection = handle->GetAssetObject<engine::ShaderVariantCollection>();
    if (collection == nullptr) {
        throw engine::NullReferenceException(kNullReference);
    }
    collection->WarmUp();
}

ResPlayMode ResPackageControl::ResMode() {
    return GetState().resMode;
}
