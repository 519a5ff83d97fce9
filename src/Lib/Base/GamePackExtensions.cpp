#include "Lib/Base/GamePackExtensions.h"

namespace {

int64_t Number(auto value) {
    return static_cast<int64_t>(value);
}

// The low 32 bits as a signed number: the result 32-bit arithmetic would give, without overflow.
int32_t Wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

}  // namespace

int32_t GamePackExtensions::GetPackVersion(PlatformType platformType, BuildPack buildPack, SdkType sdk,
                                           BuildType buildType, int32_t packID) {
    const int64_t channel = sdk == SdkType::Editor ? 0 : Number(sdk) * 100000;
    return Wrap(Number(platformType) * 10000 + Number(buildPack) * 1000 + channel + Number(buildType) * 100 +
                Number(packID));
}

int32_t GamePackExtensions::GetResVersion(PlatformType platformType, BuildPack buildPack, BuildType buildType,
                                          int32_t packID) {
    return Wrap(Number(platformType) * 10000 + Number(buildPack) * 1000 + Number(buildType) * 100 +
                Number(packID));
}
