// Asking on-link addresses without the right to send ARP: a datagram makes
// the kernel ask, and its neighbour table says who answered. Entries
// confirmed before the sweep count at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "scanhost/discovery/discovery_plan.h"
#include "scanhost/discovery/discovery_sockets.h"
#include "scanhost/discovery/sweep_tally.h"

class NeighbourProbe {
 public:
  // `plan` outlives the probe.
  explicit NeighbourProbe(const DiscoveryPlan& plan);
  ~NeighbourProbe();
  NeighbourProbe(const NeighbourProbe&) = delete;
  NeighbourProbe& operator=(const NeighbourProbe&) = delete;

  // Listens to the neighbour table and reads the entries confirmed now
  // (waiting at most a second for the kernel's dump).
  void Open();

  // Asks `address` at `now`: found at once when its entry was confirmed,
  // else the kernel is made to ask.
  void Ask(uint32_t address, int64_t now, SweepTally* tally);

  void AddWatches(std::vector<SocketWatch>* watches) const;
  void TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                   SweepTally* tally);

 private:
  const DiscoveryPlan& plan_;
  int socket_;  // the kernel's neighbour table, or none
  std::unordered_set<uint32_t> confirmed_;  // REACHABLE before the sweep
};
