#pragma once

namespace lunvar::test {

// A TCP port on 127.0.0.1 that was free a moment ago (bound with port 0, read back, released).
int FreePort();

}  // namespace lunvar::test
