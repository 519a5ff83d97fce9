#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz_support {

// A property of the target: when it does not hold, the run stops with the property's name, which the
// fuzzer reports as a crash.
inline void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz_support
