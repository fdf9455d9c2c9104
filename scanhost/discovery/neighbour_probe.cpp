// NeighbourProbe: the kernel's neighbour table, dumped once and then
// followed.
#include "scanhost/discovery/neighbour_probe.h"

#include <algorithm>

#include "link_layer/arp_steps.h"
#include "link_layer/netlink_messages.h"
#include "scanhost/discovery/link_answers.h"
#include "scanhost/discovery/probe_socket_rules.h"

namespace {

// The sequence number of the dump's request.
constexpr uint32_t kDumpSequence = 1;

// Linux's delay_first_probe_time, where the interface's own can't be read.
constexpr int64_t kKernelCheckDelayMicros = 5000000;
// The check is a unicast ARP request at the end of the delay; a host on the
// link answers it at once, and a lost one is asked again after the
// kernel's retransmit time (1 s).
constexpr int64_t kCheckAnswerMicros = 1000000;

}  // namespace

NeighbourProbe::NeighbourProbe(const DiscoveryPlan& plan) : plan_(plan), socket_(kNoLinkSocket) {}

NeighbourProbe::~NeighbourProbe() { CloseLinkSocket(socket_); }

void NeighbourProbe::Open() {
  for (const OnLinkSubnet& subnet : plan_.onLink) {
    const int64_t delay = NeighbourCheckDelayMicros(plan_.interfaces[subnet.interface].name);
    checkDelay_.push_back(delay >= 0 ? delay : kKernelCheckDelayMicros);
  }
  socket_ = OpenRouteSocket(true);
  if (socket_ == kNoLinkSocket) return;
  const NetlinkRequest dump = NeighbourDumpRequest(kDumpSequence);
  if (SendRouteRequest(socket_, dump.bytes, dump.length) != LinkFailure::None) return;
  // The dump's answer is read now, before any change comes.
  for (int reads = 0; reads < kReadsPerWake; ++reads) {
    alignas(4) uint8_t buffer[16384];
    const LinkEvent event = ReceiveRouteMessages(socket_, 1000, buffer, sizeof buffer);
    if (event.kind != IoEventKind::Datagram) break;
    if (ReadNeighbourDump(buffer, static_cast<size_t>(event.received), kDumpSequence, &confirmed_,
                          &unconfirmed_))
      break;
  }
}

bool NeighbourProbe::Ask(uint64_t index, uint32_t address, size_t subnet, int64_t now,
                         SweepTally* tally) {
  if (confirmed_.count(address) != 0) {
    tally->Heard(address, ProbeAnswer::NeighbourFound, now);
    return true;
  }
  // A datagram to a STALE entry only starts the kernel's delay: the entry
  // turns REACHABLE once the check after it is answered. The first ask's
  // time counts.
  if (unconfirmed_.erase(address) != 0) {
    checks_.push_back({index, now + checkDelay_[subnet] + kCheckAnswerMicros});
    checksEnd_ = std::max(checksEnd_, checks_.back().end);
    ++checksAsked_;
  }
  return NudgeNeighbour(InAddrForm(address));
}

int64_t NeighbourProbe::LongestCheckMicros() const {
  int64_t longest = 0;
  for (int64_t delay : checkDelay_) longest = std::max(longest, delay + kCheckAnswerMicros);
  return longest;
}

void NeighbourProbe::AddWatches(std::vector<SocketWatch>* watches) const {
  if (socket_ != kNoLinkSocket) watches->push_back({socket_, false});
}

void NeighbourProbe::TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                                 SweepTally* tally) {
  if (socket_ == kNoLinkSocket || !watches[(*at)++].ready) return;
  std::vector<HeardAnswer> heard;
  for (int reads = 0; reads < kReadsPerWake; ++reads) {
    alignas(4) uint8_t buffer[16384];
    const LinkEvent event = ReceiveRouteMessages(socket_, 0, buffer, sizeof buffer);
    if (event.kind != IoEventKind::Datagram) return;
    heard.clear();
    ReadNeighbourAnswers(buffer, static_cast<size_t>(event.received), plan_, &heard);
    for (const HeardAnswer& each : heard) tally->Heard(each.address, each.answer, now);
  }
}

void NeighbourProbe::ForgetAnswered(const SweepTally& tally) {
  if (checks_.empty()) return;
  checks_.erase(std::remove_if(checks_.begin(), checks_.end(),
                               [&](const Check& check) { return tally.IsUp(check.index); }),
                checks_.end());
  checksEnd_ = 0;
  for (const Check& check : checks_) checksEnd_ = std::max(checksEnd_, check.end);
}
