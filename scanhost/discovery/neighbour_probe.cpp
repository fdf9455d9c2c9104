// NeighbourProbe: the kernel's neighbour table, dumped once and then
// followed.
#include "scanhost/discovery/neighbour_probe.h"

#include "link_layer/arp_steps.h"
#include "link_layer/netlink_messages.h"
#include "scanhost/discovery/link_answers.h"
#include "scanhost/discovery/probe_socket_rules.h"

namespace {

// The sequence number of the dump's request.
constexpr uint32_t kDumpSequence = 1;

}  // namespace

NeighbourProbe::NeighbourProbe(const DiscoveryPlan& plan) : plan_(plan), socket_(kNoLinkSocket) {}

NeighbourProbe::~NeighbourProbe() { CloseLinkSocket(socket_); }

void NeighbourProbe::Open() {
  socket_ = OpenRouteSocket(true);
  if (socket_ == kNoLinkSocket) return;
  const NetlinkRequest dump = NeighbourDumpRequest(kDumpSequence);
  if (SendRouteRequest(socket_, dump.bytes, dump.length) != LinkFailure::None) return;
  // The dump's answer is read now, before any change comes.
  for (int reads = 0; reads < kReadsPerWake; ++reads) {
    alignas(4) uint8_t buffer[16384];
    const LinkEvent event = ReceiveRouteMessages(socket_, 1000, buffer, sizeof buffer);
    if (event.kind != IoEventKind::Datagram) break;
    if (ReadNeighbourDump(buffer, static_cast<size_t>(event.received), kDumpSequence, &confirmed_))
      break;
  }
}

void NeighbourProbe::Ask(uint32_t address, int64_t now, SweepTally* tally) {
  if (confirmed_.count(address) != 0) {
    tally->Heard(address, ProbeAnswer::NeighbourFound, now);
    return;
  }
  NudgeNeighbour(InAddrForm(address));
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
