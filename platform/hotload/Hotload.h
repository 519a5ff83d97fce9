#pragma once

// Everything the program needs of the hot-update runtime. A code module's source includes ModuleExport.h.
#include "platform/hotload/InterfaceVersion.h"
#include "platform/hotload/LoadedModule.h"
#include "platform/hotload/Metadata.h"
#include "platform/hotload/ModuleLoadException.h"
#include "platform/hotload/ModuleLoader.h"
#include "platform/hotload/ProgramModules.h"
