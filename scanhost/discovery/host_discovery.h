// Host discovery: which addresses of the scan are up, and how long each
// took to answer, before any module is called. On a directly attached
// subnet it asks by ARP; elsewhere by ICMP echo and TCP SYNs to a few
// common ports (raw sockets when this process may open them, else a ping
// socket and connect(), on a directly attached subnet too, beside the
// kernel's neighbour table). Only an answer to what was asked counts: an ARP
// reply to our own request, or one that gives the probe's keyed cookie back.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scanhost/discovery/discovery_pacing.h"
#include "scanhost/discovery/discovery_plan.h"
#include "scanhost/targets/address_set.h"

// Reads the machine's interfaces and plans for them; false with a one-line
// message (an unknown -e interface, unreadable interfaces).
bool PrepareDiscovery(const std::string& device, DiscoveryPlan* plan, std::string* error);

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

// Sweeps `targets` as `plan` and `pace` say, returning when every address
// answered, the last wait ran out or `stop` became true. Runs on the
// calling thread, which `onProgress` (when given) is called on now and
// then; every socket is closed before it returns.
DiscoveryResult DiscoverHosts(const AddressSet& targets, const DiscoveryPlan& plan,
                              const SweepPace& pace, const std::atomic<bool>& stop,
                              const SweepProgressHandler& onProgress = nullptr);

// The round trip of `address`, or kNoRoundTrip when it was not found up.
uint32_t RoundTripOf(const DiscoveryResult& result, uint32_t address);

// The hardware address `address`'s ARP reply gave discovery; false when
// discovery learned none (not asked by ARP, the kernel asked, -Pn).
bool HardwareOf(const DiscoveryResult& result, uint32_t address, uint8_t hardware[6]);

// Whether this process may open raw sockets (CAP_NET_RAW).
bool MayOpenRawSockets();
