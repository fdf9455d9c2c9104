// What the sweep learned of each target: when its probe went out and, once
// it answered, its round trip. Positions are those of the target set in
// ascending order; times are microseconds after the sweep's start.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "scanhost/discovery/discovery_plan.h"
#include "scanhost/targets/address_set.h"

class SweepTally {
 public:
  // `targets` outlives the tally.
  explicit SweepTally(const AddressSet& targets);

  uint64_t Count() const { return targets_.Count(); }
  uint32_t AddressAt(uint64_t index) const { return targets_.At(index); }

  // The target at `index` was asked at `now`: its round trip counts from
  // there.
  void NoteSent(uint64_t index, int64_t now);

  // `address` answered so, read at `now`. It is up, with its round trip,
  // when the answer means a host (CountsAsUp) of the targets that was not
  // found up before.
  void Heard(uint32_t address, ProbeAnswer answer, int64_t now);
  // The same for an answer that carries nothing of ours (ARP): it counts
  // only for a target already asked, whose send it answers. `hardware`
  // (a host's, as its ARP reply gave it; nullptr for none): the first is
  // kept, even when another answer found the target up before.
  void HeardAfterAsking(uint32_t address, ProbeAnswer answer, int64_t now,
                        const uint8_t* hardware = nullptr);

  // False when no hardware address was kept for the target at `index`.
  bool HardwareAt(uint64_t index, uint8_t hardware[6]) const;

  // When the target at `index` was last asked (its first ask until it is
  // asked again); 0 when it never was.
  int64_t AskedAt(uint64_t index) const { return sentAt_[index] == kNotAsked ? 0 : sentAt_[index]; }

  bool IsUp(uint64_t index) const;
  // kNoRoundTrip while it is not up.
  uint32_t RoundTrip(uint64_t index) const { return roundTrip_[index]; }
  uint64_t UpCount() const { return upCount_; }
  int64_t SlowestRoundTrip() const { return slowest_; }

 private:
  static constexpr uint32_t kNotAsked = UINT32_MAX;

  // Counts the target at `index` up, heard at `now`, when the answer means
  // a host and it was not up before.
  void CountUp(uint64_t index, ProbeAnswer answer, int64_t now);

  const AddressSet& targets_;
  std::vector<uint32_t> roundTrip_;
  std::vector<uint32_t> sentAt_;  // kNotAsked until the first ask
  uint64_t upCount_ = 0;
  uint32_t slowest_ = 0;
  std::unordered_map<uint64_t, std::array<uint8_t, 6>> hardware_;  // by position
};
