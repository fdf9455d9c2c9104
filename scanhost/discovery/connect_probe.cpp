// ConnectProbe: connections started, watched and ended.
#include "scanhost/discovery/connect_probe.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "scanhost/discovery/probe_socket_rules.h"

ConnectProbe::~ConnectProbe() {
  for (const Connection& each : connections_) CloseProbeSocket(each.socket);
}

bool ConnectProbe::Send(uint64_t index, int pass, size_t* portsAsked, int64_t now,
                        SweepTally* tally, SendRecord* sends) {
  // The kernel repeats a connection's SYN itself: the second pass only
  // asks by echo again.
  if (pass > 0) return true;
  const uint32_t address = tally->AddressAt(index);
  for (; *portsAsked < std::size(kDiscoveryPorts); ++*portsAsked) {
    if (tally->IsUp(index)) break;
    if (Full()) return false;
    SendResult started;
    const int socket = StartConnection(address, kDiscoveryPorts[*portsAsked], device_, &started);
    if (!NoteSend(started, sends)) return false;
    if (started.outcome == SendOutcome::Refused) tally->Heard(address, ProbeAnswer::Refused, now);
    if (socket == kNoSocket) continue;
    connections_.push_back({socket, index, now + kConnectionWaitMicros});
  }
  return true;
}

int64_t ConnectProbe::FirstDeadline() const {
  int64_t first = INT64_MAX;
  for (const Connection& each : connections_) first = std::min(first, each.deadline);
  return first;
}

void ConnectProbe::AddWatches(std::vector<SocketWatch>* watches) const {
  for (const Connection& each : connections_) watches->push_back({each.socket, true});
}

void ConnectProbe::TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                               SweepTally* tally) {
  const size_t first = *at;
  std::vector<Connection> kept;
  for (size_t i = 0; i < connections_.size(); ++i) {
    const Connection& each = connections_[i];
    const bool ready = first + i < watches.size() && watches[first + i].ready;
    if (ready) {
      const SendOutcome outcome = ConnectionOutcome(each.socket);
      tally->Heard(tally->AddressAt(each.index),
                   outcome == SendOutcome::Sent      ? ProbeAnswer::Connected
                   : outcome == SendOutcome::Refused ? ProbeAnswer::Refused
                                                     : ProbeAnswer::Unreachable,
                   now);
    }
    // Once the address is up its other attempts tell nothing more.
    if (ready || now >= each.deadline || tally->IsUp(each.index))
      CloseProbeSocket(each.socket);
    else
      kept.push_back(each);
  }
  *at = first + connections_.size();
  connections_ = std::move(kept);
}
