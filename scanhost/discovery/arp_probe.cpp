// ArpProbe: requests broadcast on each on-link subnet, replies read there.
#include "scanhost/discovery/arp_probe.h"

#include "link_layer/arp_packet.h"
#include "link_layer/arp_steps.h"
#include "scanhost/discovery/link_answers.h"
#include "scanhost/discovery/probe_socket_rules.h"

ArpProbe::~ArpProbe() {
  for (int socket : sockets_) CloseLinkSocket(socket);
}

bool ArpProbe::Open() {
  bool all = true;
  for (const OnLinkSubnet& subnet : plan_.onLink) {
    LinkFailure failure = LinkFailure::None;
    const int socket = OpenArpSocket(plan_.interfaces[subnet.interface].index, &failure);
    sockets_.push_back(socket);
    all = all && socket != kNoLinkSocket;
  }
  return all;
}

bool ArpProbe::Asks(size_t subnet) const { return sockets_[subnet] != kNoLinkSocket; }

bool ArpProbe::Send(uint32_t address, size_t subnet) {
  const LocalInterface& link = plan_.interfaces[plan_.onLink[subnet].interface];
  const ArpPacket request =
      BuildArpRequest(link.hardware, InAddrForm(link.local), InAddrForm(address));
  const LinkFailure failure = BroadcastArp(sockets_[subnet], link.index, request.data(),
                                           static_cast<uint32_t>(request.size()));
  return failure != LinkFailure::NoBufferSpace;
}

void ArpProbe::AddWatches(std::vector<SocketWatch>* watches) const {
  for (int socket : sockets_)
    if (socket != kNoLinkSocket) watches->push_back({socket, false});
}

void ArpProbe::TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                           SweepTally* tally) {
  for (size_t subnet = 0; subnet < sockets_.size(); ++subnet) {
    if (sockets_[subnet] == kNoLinkSocket || !watches[(*at)++].ready) continue;
    for (int reads = 0; reads < kReadsPerWake; ++reads) {
      uint8_t bytes[256];
      uint8_t linkSource[6];
      const LinkEvent event = ReceiveArpFrom(sockets_[subnet], 0, bytes, sizeof bytes, linkSource);
      if (event.kind != IoEventKind::Datagram) break;
      HeardAnswer heard{};
      // ARP carries no cookie: only a reply to an address already asked counts.
      if (!ReadArpReply(bytes, static_cast<size_t>(event.received), linkSource, plan_, subnet,
                        &heard))
        continue;
      tally->HeardAfterAsking(heard.address, heard.answer, now, heard.hardware);
    }
  }
}
