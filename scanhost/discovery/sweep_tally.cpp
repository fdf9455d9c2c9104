// SweepTally.
#include "scanhost/discovery/sweep_tally.h"

#include <algorithm>
#include <cstring>

#include "scanhost/discovery/round_trip.h"

SweepTally::SweepTally(const AddressSet& targets)
    : targets_(targets),
      roundTrip_(targets.Count(), kNoRoundTrip),
      sentAt_(targets.Count(), kNotAsked) {}

void SweepTally::NoteSent(uint64_t index, int64_t now) {
  sentAt_[index] = static_cast<uint32_t>(std::clamp<int64_t>(now, 0, kNotAsked - 1));
}

void SweepTally::Heard(uint32_t address, ProbeAnswer answer, int64_t now) {
  uint64_t index = 0;
  if (targets_.IndexOf(address, &index)) CountUp(index, answer, now);
}

void SweepTally::HeardAfterAsking(uint32_t address, ProbeAnswer answer, int64_t now,
                                  const uint8_t* hardware) {
  uint64_t index = 0;
  if (!targets_.IndexOf(address, &index) || sentAt_[index] == kNotAsked) return;
  if (hardware != nullptr) {
    std::array<uint8_t, 6> bytes;
    std::memcpy(bytes.data(), hardware, bytes.size());
    hardware_.emplace(index, bytes);  // the first is kept
  }
  CountUp(index, answer, now);
}

void SweepTally::CountUp(uint64_t index, ProbeAnswer answer, int64_t now) {
  if (!CountsAsUp(answer) || roundTrip_[index] != kNoRoundTrip) return;
  const int64_t sent = sentAt_[index] == kNotAsked ? 0 : sentAt_[index];
  const int64_t trip = now - sent;
  roundTrip_[index] = static_cast<uint32_t>(std::clamp<int64_t>(trip, 0, kNoRoundTrip - 1));
  slowest_ = std::max(slowest_, roundTrip_[index]);
  ++upCount_;
}

bool SweepTally::HardwareAt(uint64_t index, uint8_t hardware[6]) const {
  const auto found = hardware_.find(index);
  if (found == hardware_.end()) return false;
  std::memcpy(hardware, found->second.data(), found->second.size());
  return true;
}

bool SweepTally::IsUp(uint64_t index) const { return roundTrip_[index] != kNoRoundTrip; }
