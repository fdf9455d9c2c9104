// The test IP Helper: an iphlpapi.dll of our own that Wine loads in place of
// its stub, so that linkaddr.dll's SendARP step meets real answers. It
// answers by the address asked and notes the arguments of the last call.
#pragma once

#include <cstdint>

#include "windows_test_host/test_network.h"

// SendARP answers these two with 0A 1B 2C 3D 4E 5F and with 0A 1B 2C 3D
// (length 4); every other address gets ERROR_BAD_NET_NAME, as a host that
// does not answer ARP would.
constexpr uint32_t kArpSixBytes = Loopback(20);
constexpr uint32_t kArpFourBytes = Loopback(21);
// These get all six bytes filled with what no host has: FF FF FF FF FF FF,
// six zeros, and the multicast 01 00 5E 00 00 01.
constexpr uint32_t kArpBroadcast = Loopback(22);
constexpr uint32_t kArpZeros = Loopback(23);
constexpr uint32_t kArpMulticast = Loopback(24);

// What linkaddr.dll handed to SendARP on its last call.
struct SendArpCall {
  uint32_t calls;        // SendARP calls so far
  uint32_t destination;  // DestIP, in in_addr form
  uint32_t source;       // SrcIP
  uint32_t lengthIn;     // *PhyAddrLen on entry
  uint32_t presetFf;     // 1 when all 8 buffer bytes held FF on entry
};

// The DLL's second export, by this name: the record of the last call.
using LastSendArpCallFunction = const SendArpCall*(__cdecl*)();
constexpr const char* kLastSendArpCallExport = "LastSendArpCall";
