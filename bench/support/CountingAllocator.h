#pragma once

#include <cstdint>

// Linked into every benchmark binary: it replaces the global operator new and delete so that each
// allocation of the process is counted on the thread that makes it.
namespace bench {

// The operator new calls made so far on the calling thread.
std::uint64_t Allocations();
// The bytes those calls asked for.
std::uint64_t AllocatedBytes();

}  // namespace bench
