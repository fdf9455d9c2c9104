// Asking on-link addresses by ARP: a packet socket per on-link subnet
// broadcasts the requests and sees the replies. Where no packet socket may
// be opened (no raw-socket right), the kernel's neighbour table asks
// instead (neighbour_probe.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scanhost/discovery/discovery_plan.h"
#include "scanhost/discovery/discovery_sockets.h"
#include "scanhost/discovery/sweep_tally.h"

class ArpProbe {
 public:
  // `plan` outlives the probe.
  explicit ArpProbe(const DiscoveryPlan& plan) : plan_(plan) {}
  ~ArpProbe();
  ArpProbe(const ArpProbe&) = delete;
  ArpProbe& operator=(const ArpProbe&) = delete;

  // Opens a packet socket on each on-link subnet's interface; false when
  // some could not be opened.
  bool Open();
  // Whether a packet socket asks on-link subnet `subnet`.
  bool Asks(size_t subnet) const;

  // Broadcasts the request for `address` on `subnet`'s link. False when the
  // link's queue is full (ask again).
  bool Send(uint32_t address, size_t subnet);

  void AddWatches(std::vector<SocketWatch>* watches) const;
  void TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                   SweepTally* tally);

 private:
  const DiscoveryPlan& plan_;
  std::vector<int> sockets_;  // per on-link subnet: a packet socket, or none
};
