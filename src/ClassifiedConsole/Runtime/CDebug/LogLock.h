#pragma once

#include <mutex>

// The one logging lock. It serialises filing a record, index reads and appends, the registry's first
// build, the settings' first load, archive rotation, pruning and clean-up, and remote reads. It is
// recursive because filing is re-entrant on one thread: an engine message raised while a record is
// being filed is captured and filed inside the outer record.
std::recursive_mutex& CDebugLogLock();
