#pragma once

#include <cstdint>

#include "Lib/Base/BuildPack.h"
#include "Lib/Base/BuildType.h"
#include "Lib/Base/PlatformType.h"
#include "Lib/Base/SdkType.h"

// The two version rules on loose values. The terms are added, not packed into digit fields: a packID of
// 100 or more carries into the build type's place. Arithmetic wraps as 32-bit signed numbers do.
class GamePackExtensions {
public:
    // platform × 10000 + pack × 1000 + channel × 100000 (nothing for Editor) + build type × 100 + packID.
    static int32_t GetPackVersion(PlatformType platformType, BuildPack buildPack, SdkType sdk,
                                  BuildType buildType, int32_t packID);
    // platform × 10000 + pack × 1000 + build type × 100 + packID: one value for every channel.
    static int32_t GetResVersion(PlatformType platformType, BuildPack buildPack, BuildType buildType,
                                 int32_t packID);
};
