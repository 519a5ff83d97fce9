#pragma once

#include <sys/types.h>

#include <string>

namespace lunvar::test {

// An Xvfb server of its own for the scope (1280 × 720, 24 bits, no TCP), on a display number the server
// picks free, so that parallel tests never share one. Stopped and reaped on destruction.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // False when Xvfb is not installed or did not start; why() says which.
    bool ok() const { return !_name.empty(); }
    const std::string& why() const { return _why; }
    // ":N", what DISPLAY takes.
    const std::string& name() const { return _name; }

    static bool Installed();

private:
    pid_t _pid = -1;
    std::string _name;
    std::string _why;
};

}  // namespace lunvar::test
