#pragma once

// Everything a caller of the asset-package manager needs.
#include "platform/packages/AssetBundle.h"
#include "platform/packages/DecryptFileInfo.h"
#include "platform/packages/IBuildinQueryServices.h"
#include "platform/packages/IDecryptionServices.h"
#include "platform/packages/IRemoteServices.h"
