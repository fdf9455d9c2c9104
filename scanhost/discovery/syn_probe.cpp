// SynProbe: the SYNs, their sources, and the reading of their answers.
#include "scanhost/discovery/syn_probe.h"

#include <iterator>

#include "scanhost/discovery/probe_answers.h"
#include "scanhost/discovery/probe_packets.h"
#include "scanhost/discovery/probe_socket_rules.h"
#include "scanhost/discovery/route_reading.h"

SynProbe::~SynProbe() {
  for (int socket : {tcp_, route_, reservedPort_, whole_}) CloseProbeSocket(socket);
}

bool SynProbe::Open(const std::string& device, int* error, std::string* note) {
  tcp_ = OpenProbeSocket(ProbeSocketKind::RawTcp, device, error);
  route_ = OpenProbeSocket(ProbeSocketKind::Route, device, error);
  reservedPort_ = ReserveTcpPort(&sourcePort_, error);
  if (tcp_ == kNoSocket || route_ == kNoSocket || reservedPort_ == kNoSocket) return false;
  // Whole packets take less of the kernel's work per probe, and an
  // address's echo request and SYNs one call; without such a socket the
  // SYNs go through tcp_ and the echo through its own socket.
  int wholeError = 0;
  whole_ = OpenProbeSocket(ProbeSocketKind::RawIp, device, &wholeError);
  // A socket bound to a device routes by other entries than the tables'.
  if (!device.empty()) return true;
  RoutingTables tables;
  std::string why;
  if (!ReadRoutingTables(&tables, &why)) {
    *note = "discovery cannot read the routing tables (" + why +
            "): it asks the kernel the source of each address";
    return true;
  }
  routes_ = std::make_unique<RouteChooser>(tables);
  answers_.resize(routes_->RouteCount() + 1);
  return true;
}

uint32_t SynProbe::SourceOf(uint32_t address, SendResult* failure) {
  ++found_;
  const size_t route = routes_ != nullptr ? routes_->Choose(address) : kAskAlone;
  if (route == kAskAlone) {
    ++asks_;
    return SourceToward(route_, address, failure);
  }
  RouteAnswer& answer = answers_[route == kNoRoute ? answers_.size() - 1 : route];
  if (!answer.asked) {
    // The kernel's own answer for the first address the route takes.
    ++asks_;
    answer.asked = true;
    answer.source = SourceToward(route_, address, &answer.failure);
    // A full queue says nothing of the route: asked again next time.
    answer.asked = answer.source != 0 || answer.failure.outcome != SendOutcome::NoRoom;
  }
  if (answer.source == 0) *failure = answer.failure;
  return answer.source;
}

uint32_t SynProbe::SourceOnPass(uint32_t address, int pass, SendResult* failure) {
  PassSource& known = sources_[pass > 0 ? 1 : 0];
  if (!known.known || known.address != address) {
    known.failure = SendResult{};
    known.source = SourceOf(address, &known.failure);
    known.address = address;
    // A full queue says nothing of the route: asked again next time.
    known.known = known.source != 0 || known.failure.outcome != SendOutcome::NoRoom;
  }
  if (known.source == 0) *failure = known.failure;
  return known.source;
}

bool SynProbe::SendWithEcho(uint32_t address, int pass, const EchoRequest* echo, bool* echoDone,
                            size_t* portsAsked, SendRecord* sends) {
  if (echo == nullptr) *echoDone = true;
  if (whole_ == kNoSocket) return true;
  SendResult noRoute;
  const uint32_t source = SourceOnPass(address, pass, &noRoute);
  const size_t ports = source == 0 ? 0 : pass == 0 ? std::size(kDiscoveryPorts) : kRetryPorts;
  if (source == 0 && *portsAsked == 0) {
    // No usable route: no SYN goes there, as the echo will find.
    NoteSend(noRoute, sends);
  }
  // Identifications differ from packet to packet of the address.
  uint16_t identification = static_cast<uint16_t>(ProbeCookie(key_, address, 1));
  while (!*echoDone || *portsAsked < ports) {
    EchoPacket echoPacket{};
    SynPacket synPackets[std::size(kDiscoveryPorts)];
    ProbePacket packets[1 + std::size(kDiscoveryPorts)];
    size_t count = 0;
    if (!*echoDone) {
      echoPacket = WrapEchoRequest(address, identification++, *echo);
      packets[count++] = {echoPacket.data(), static_cast<uint32_t>(echoPacket.size())};
    }
    for (size_t at = *portsAsked; at < ports; ++at) {
      const uint16_t port = kDiscoveryPorts[at];
      synPackets[at] = WrapTcpSyn(
          source, address, identification++,
          BuildTcpSyn(source, address, sourcePort_, port, ProbeCookie(key_, address, port)));
      packets[count++] = {synPackets[at].data(), static_cast<uint32_t>(synPackets[at].size())};
    }
    SendResult unsent;
    size_t sent = SendProbes(whole_, address, packets, count, &unsent);
    const bool echoWent = !*echoDone;
    if (sent == 0) {
      // The first did not go: a full queue asks again later, a failure
      // moves on to the next packet, as a single send would.
      if (!NoteSend(unsent, sends)) return false;
      sent = 1;
    } else {
      for (size_t i = 0; i < sent; ++i) NoteSend(SendResult{}, sends);
    }
    if (echoWent) {
      *echoDone = true;
      --sent;
    }
    *portsAsked += sent;
  }
  return true;
}

bool SynProbe::Send(uint32_t address, int pass, size_t* portsAsked, SendRecord* sends) {
  if (tcp_ == kNoSocket || route_ == kNoSocket) return true;
  // The source of the SYNs' checksum, from the kernel's route to this very
  // address: a prefix does not tell which of its addresses a more specific
  // route, a rule or an unreachable entry takes elsewhere.
  SendResult failure;
  const uint32_t source = SourceOnPass(address, pass, &failure);
  if (source == 0) {  // no usable route: nothing can be sent there
    NoteSend(failure, sends);
    return true;
  }
  const size_t ports = pass == 0 ? std::size(kDiscoveryPorts) : kRetryPorts;
  // The address's SYNs in one call: a syscall each was most of the cost.
  while (*portsAsked < ports) {
    TcpSyn syns[std::size(kDiscoveryPorts)];
    ProbePacket packets[std::size(kDiscoveryPorts)];
    size_t count = 0;
    for (size_t at = *portsAsked; at < ports; ++at, ++count) {
      const uint16_t port = kDiscoveryPorts[at];
      syns[count] =
          BuildTcpSyn(source, address, sourcePort_, port, ProbeCookie(key_, address, port));
      packets[count] = {syns[count].data(), static_cast<uint32_t>(syns[count].size())};
    }
    SendResult unsent;
    const size_t sent = SendProbes(tcp_, address, packets, count, &unsent);
    for (size_t i = 0; i < sent; ++i) NoteSend(SendResult{}, sends);
    *portsAsked += sent;
    if (sent > 0) continue;  // the rest, if any, in the next call
    // The first of them did not go: a full queue asks again later, a
    // failure moves on to the next port, as a single send would.
    if (!NoteSend(unsent, sends)) return false;
    ++*portsAsked;
  }
  return true;
}

void SynProbe::AddWatches(std::vector<SocketWatch>* watches) const {
  if (tcp_ != kNoSocket) watches->push_back({tcp_, false});
}

void SynProbe::TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                           SweepTally* tally) {
  if (tcp_ == kNoSocket || !watches[(*at)++].ready) return;
  TakeQueuedAnswers(tcp_, [&](const uint8_t* bytes, size_t length, uint32_t) {
    HeardAnswer heard{};
    if (ReadSynAnswer(bytes, length, sourcePort_, key_, &heard))
      tally->Heard(heard.address, heard.answer, now);
  });
}
