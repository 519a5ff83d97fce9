#pragma once

// Everything a caller of the asset-package manager needs.
#include "platform/packages/AssetBundle.h"
#include "platform/packages/AssetHandle.h"
#include "platform/packages/AsyncOperationBase.h"
#include "platform/packages/DecryptFileInfo.h"
#include "platform/packages/IBuildinQueryServices.h"
#include "platform/packages/IDecryptionServices.h"
#include "platform/packages/IRemoteServices.h"
#include "platform/packages/OperationStatus.h"
#include "platform/packages/PackageDownloaderOperation.h"
#include "platform/packages/PackageInitParameters.h"
#include "platform/packages/PackageManager.h"
#include "platform/packages/PackageVersionOperation.h"
#include "platform/packages/PlayMode.h"
#include "platform/packages/ResourcePackage.h"
