// SweepTally.
#include "scanhost/discovery/sweep_tally.h"

#include <algorithm>
#include <cstring>

#include "link_layer/format_hardware_address.h"

#include "scanhost/discovery/ping_text.h"

SweepTally::SweepTally(const AddressSet& targets)
    : targets_(targets), roundTrip_(targets.Count(), kNoRoundTrip), sentAt_(targets.Count(), kNotAsked) {}

void SweepTally::NoteSent(uint64_t index, int64_t now) {
  sentAt_[index] = static_cast<uint32_t>(std::clamp<int64_t>(now, 0, kNotAsked - 1));
}

void SweepTally::Heard(uint32_t address, ProbeAnswer answer, int64_t now) {
  Count(address, answer, now, false);
}

void SweepTally::HeardAfterAsking(uint32_t address, ProbeAnswer answer, int64_t now) {
  Count(address, answer, now, true);
}

void SweepTally::Count(uint32_t address, ProbeAnswer answer, int64_t now, bool askedOnly) {
  if (!CountsAsUp(answer)) return;
  uint64_t index = 0;
  if (!targets_.IndexOf(address, &index) || roundTrip_[index] != kNoRoundTrip) return;
  if (askedOnly && sentAt_[index] == kNotAsked) return;
  const int64_t sent = sentAt_[index] == kNotAsked ? 0 : sentAt_[index];
  const int64_t trip = now - sent;
  roundTrip_[index] = static_cast<uint32_t>(std::clamp<int64_t>(trip, 0, kNoRoundTrip - 1));
  slowest_ = std::max(slowest_, roundTrip_[index]);
  ++upCount_;
}

void SweepTally::HeardHardware(uint32_t address, const uint8_t hardware[6]) {
  uint64_t index = 0;
  if (!IsHostHardwareAddress(hardware) || !targets_.IndexOf(address, &index) ||
      sentAt_[index] == kNotAsked)
    return;
  std::array<uint8_t, 6> bytes;
  std::memcpy(bytes.data(), hardware, bytes.size());
  hardware_.emplace(index, bytes);
}

bool SweepTally::HardwareAt(uint64_t index, uint8_t hardware[6]) const {
  const auto found = hardware_.find(index);
  if (found == hardware_.end()) return false;
  std::memcpy(hardware, found->second.data(), found->second.size());
  return true;
}

bool SweepTally::IsUp(uint64_t index) const { return roundTrip_[index] != kNoRoundTrip; }
