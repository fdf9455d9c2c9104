// Asking on-link addresses without the right to send ARP: a datagram makes
// the kernel ask, and its neighbour table says who answered. Entries
// confirmed before the sweep count at once; entries not confirmed lately
// (STALE) the kernel checks only after a delay, which the sweep waits for.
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
  // (waiting at most a second for the kernel's dump), and how long each
  // on-link subnet's interface delays the check of a STALE entry.
  void Open();

  // Asks the target at `index`, `address` of on-link subnet `subnet`, at
  // `now`: found at once when its entry was confirmed, else the kernel is
  // made to ask. False when no socket could be had for its datagram.
  bool Ask(uint64_t index, uint32_t address, size_t subnet, int64_t now, SweepTally* tally);

  // While a STALE entry asked is still silent: when the kernel's check of
  // the last of them will have been answered; 0 with none.
  int64_t ChecksEnd() const { return checksEnd_; }
  // How many STALE entries were asked, and how many of them are still
  // silent.
  uint64_t ChecksAsked() const { return checksAsked_; }
  uint64_t ChecksWaited() const { return checks_.size(); }
  // The longest the check of an entry asked may take, for the sweep's bound.
  int64_t LongestCheckMicros() const;

  void AddWatches(std::vector<SocketWatch>* watches) const;
  void TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                   SweepTally* tally);
  // Stops waiting for the checks of entries found up by now, by any probe.
  void ForgetAnswered(const SweepTally& tally);

 private:
  // A STALE entry asked: the target's position and when its check is over.
  struct Check {
    uint64_t index;
    int64_t end;
  };

  const DiscoveryPlan& plan_;
  int socket_;                                // the kernel's neighbour table, or none
  std::unordered_set<uint32_t> confirmed_;    // REACHABLE before the sweep
  std::unordered_set<uint32_t> unconfirmed_;  // STALE (DELAY, PROBE), not yet asked
  std::vector<int64_t> checkDelay_;           // per on-link subnet
  std::vector<Check> checks_;                 // of addresses not found up
  int64_t checksEnd_ = 0;
  uint64_t checksAsked_ = 0;
};
