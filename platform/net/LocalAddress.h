#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace net {

// The port the local-address probe "connects" its datagram socket to.
inline constexpr uint16_t kLocalAddressProbePort = 65530;

// The local IPv4 address, as dotted-decimal text, that the system would send from to reach
// routableAddress (an IPv4 literal). A datagram socket is "connected" to that address and its local end
// point is read; connecting a datagram socket sends nothing. Throws engine::ArgumentException for a
// target that is not an IPv4 literal and net::NetworkException when there is no route.
std::string ProbeLocalIPv4(std::string_view routableAddress, uint16_t port = kLocalAddressProbePort);

}  // namespace net
