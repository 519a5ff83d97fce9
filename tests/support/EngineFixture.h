#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace lunvar::test {

// A fresh temporary folder, removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// A booted engine whose data, persistent-data and built-in resources folders live in a fresh temporary
// folder. Override Options() to change the boot options; call Reboot() to restart the engine on the
// same folders. Code modules registered during the test are unregistered after it: registrations belong
// to the process, and a test binary also runs all its cases in one process.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    virtual engine::BootOptions Options();
    void Reboot();
    // Runs n frames of dt seconds each.
    void RunFrames(int n, double dt = 1.0 / 60.0);

    TempDir temp;

private:
    std::vector<std::string> _modulesBefore;
};

}  // namespace lunvar::test
