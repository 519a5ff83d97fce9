#include "Lib/Base/Res/StreamingAssetsHelper/StreamingAssetsHelper.h"

#include "Lib/Base/Res/StreamingAssetsHelper/BuildinFileManifest.h"
#include "platform/engine/BuiltinResources.h"
#include "platform/engine/FrameLoop.h"

bool StreamingAssetsHelper::_isInit = false;
std::unordered_set<std::string> StreamingAssetsHelper::_cacheData;

void StreamingAssetsHelper::Init() {
    if (_isInit) return;
    // Set before loading, so that a missing list is not looked for again.
    _isInit = true;
    // The list belongs to the boot's built-in resources: the next boot reads its own.
    static const int forget = engine::FrameLoop::AddShutdownCallback([] {
        _isInit = false;
        _cacheData.clear();
    });
    (void)forget;
    const auto* manifest =
        engine::BuiltinResources::Load<BuildinFileManifest>(BuildinFileManifest::ResourceName);
    if (manifest == nullptr) return;
    _cacheData.insert(manifest->BuildinFiles.begin(), manifest->BuildinFiles.end());
}

bool StreamingAssetsHelper::FileExists(const std::string& /*packageName*/, const std::string& fileName) {
    if (!_isInit) Init();
    return _cacheData.contains(fileName);
}
