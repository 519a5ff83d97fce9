#pragma once

// Every benchmark binary links the tests' counting operator new and delete: each allocation of the
// process is counted on the thread that makes it.
#include "support/AllocationCounter.h"

namespace bench {

using lunvar::test::AllocatedBytes;
using lunvar::test::Allocations;

}  // namespace bench
