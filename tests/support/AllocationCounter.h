#pragma once

#include <cstdint>

// Replaces the global operator new and delete of every test binary that calls Allocations() (the call
// links this file's object in; other binaries keep the standard operators), and of every benchmark. Counted
// per thread, so the engine's own threads and the test framework's do not disturb a count taken on the main
// thread.
namespace lunvar::test {

// The operator new calls made so far on the calling thread.
std::uint64_t Allocations();
// The bytes those calls asked for.
std::uint64_t AllocatedBytes();

}  // namespace lunvar::test
