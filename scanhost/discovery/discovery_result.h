// What a sweep found and how far it is: the types that discovery's steps
// fill and the run reads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scanhost/targets/address_set.h"

struct DiscoveryResult {
  AddressSet up;
  // (address, round trip in microseconds) of every address found up,
  // ascending by address.
  std::vector<std::pair<uint32_t, uint32_t>> roundTrips;
  // (address, hardware address its ARP reply gave) of the addresses found
  // up by a packet socket's ARP, ascending by address.
  std::vector<std::pair<uint32_t, std::array<uint8_t, 6>>> hardware;
  bool rawSockets = false;   // ICMP and SYNs over raw sockets
  bool arpByKernel = false;  // ARP through the kernel's neighbour table
  bool pingSocket = false;   // without raw sockets: ICMP echo by a ping socket
  bool interrupted = false;
  uint64_t probes = 0;       // ARP requests, echo requests, SYNs, connections
  uint64_t askedOnLink = 0;  // addresses asked by ARP
  // Addresses to which not one probe could be sent, and why the last of
  // their sends failed, as the system says it.
  uint64_t unprobed = 0;
  std::string sendFailure;
  // Why a part of discovery could not run (for -v), one line each.
  std::vector<std::string> notes;
};

// How far a sweep is, for a progress line.
struct SweepProgress {
  uint64_t asked = 0;  // addresses asked at least once
  uint64_t total = 0;
  uint64_t up = 0;       // found up so far
  bool waiting = false;  // every address asked: only the last wait is left
  double waitLeft = 0;   // its seconds left
  uint64_t checks = 0;   // STALE neighbour entries whose check it waits for
  bool over = false;     // the sweep's last report, once it ended
};
using SweepProgressHandler = std::function<void(const SweepProgress&)>;
