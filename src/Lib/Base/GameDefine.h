#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Lib/Base/BuildPack.h"

// Per-build values, public and assignable. On the desktop: not a mobile machine, build pack Release,
// user country "CN", and IsEditor as the engine was booted.
class GameDefine {
public:
    // A flag whose value is computed when it is first read (by then the engine is booted), unless it is
    // assigned first. Reads and writes are atomic, so logging threads may read it.
    class FirstUseFlag {
    public:
        constexpr explicit FirstUseFlag(bool (*compute)()) : _compute(compute) {}
        FirstUseFlag(const FirstUseFlag&) = delete;
        FirstUseFlag& operator=(const FirstUseFlag&) = delete;

        operator bool() const;
        FirstUseFlag& operator=(bool value);

    private:
        bool (*_compute)();
        mutable std::once_flag _once;
        mutable std::atomic<bool> _value{false};
    };

    static bool IsMachineMobile;
    static FirstUseFlag IsEditor;
    static BuildPack GameBuildPack;
    static std::string UserCountry;

    // GamePackConfig::Instance is Android or IOS; raises engine::NullReferenceException before the
    // configuration is loaded.
    static bool IsMobile();
    // The desktop's system metric (user32's function of that name; here the platform's stand-in).
    static int32_t GetSystemMetrics(int32_t nIndex);
};
