// SynProbe: the SYNs, their sources, and the reading of their answers.
#include "scanhost/discovery/syn_probe.h"

#include <iterator>

#include "scanhost/discovery/probe_answers.h"
#include "scanhost/discovery/probe_packets.h"
#include "scanhost/discovery/probe_socket_rules.h"

SynProbe::~SynProbe() {
  for (int socket : {tcp_, route_, reservedPort_}) CloseProbeSocket(socket);
}

bool SynProbe::Open(const std::string& device, int* error) {
  tcp_ = OpenProbeSocket(ProbeSocketKind::RawTcp, device, error);
  route_ = OpenProbeSocket(ProbeSocketKind::Route, device, error);
  reservedPort_ = ReserveTcpPort(&sourcePort_, error);
  return tcp_ != kNoSocket && route_ != kNoSocket && reservedPort_ != kNoSocket;
}

bool SynProbe::Send(uint32_t address, int pass, size_t* portsAsked, SendRecord* sends) {
  if (tcp_ == kNoSocket || route_ == kNoSocket) return true;
  // The source of the SYNs' checksum, from the kernel's route to this very
  // address: a prefix does not tell which of its addresses a more specific
  // route, a rule or an unreachable entry takes elsewhere.
  if (*portsAsked == 0) {
    SendResult failure;
    source_ = SourceToward(route_, address, &failure);
    if (source_ == 0) {  // no usable route: nothing can be sent there
      NoteSend(failure, sends);
      return true;
    }
  }
  const size_t ports = pass == 0 ? std::size(kDiscoveryPorts) : kRetryPorts;
  for (; *portsAsked < ports; ++*portsAsked) {
    const uint16_t port = kDiscoveryPorts[*portsAsked];
    const TcpSyn syn =
        BuildTcpSyn(source_, address, sourcePort_, port, ProbeCookie(key_, address, port));
    if (!NoteSend(SendProbe(tcp_, address, syn.data(), static_cast<uint32_t>(syn.size())), sends))
      return false;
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
