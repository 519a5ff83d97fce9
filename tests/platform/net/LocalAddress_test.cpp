#include <gtest/gtest.h>

#include "platform/engine/Exceptions.h"
#include "platform/net/LocalAddress.h"
#include "platform/net/NetworkException.h"

namespace {

TEST(LocalAddressTest, LoopbackTargetAnswersLoopback) {
    EXPECT_EQ(net::ProbeLocalIPv4("127.0.0.1"), "127.0.0.1");
}

TEST(LocalAddressTest, TargetThatIsNotAnIPv4LiteralIsRefused) {
    for (const char* target : {"", "localhost", "::1", "127.0.0", "127.0.0.1 "}) {
        SCOPED_TRACE(target);
        EXPECT_THROW(net::ProbeLocalIPv4(target), engine::ArgumentException);
    }
}

TEST(LocalAddressTest, UnroutableTargetThrows) {
    // The broadcast address cannot be connected to without permission; connecting sends nothing.
    try {
        net::ProbeLocalIPv4("255.255.255.255");
        FAIL() << "no exception";
    } catch (const net::NetworkException& e) {
        EXPECT_NE(std::string(e.what()).find("255.255.255.255"), std::string::npos);
    }
}

}  // namespace
