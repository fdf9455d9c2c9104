// The probes of one sweep and which of them asks each address: ARP on a
// directly attached subnet; elsewhere ICMP echo, then TCP by raw SYNs or,
// without raw sockets, by connect(). Without the right to send ARP an
// on-link address is asked all three ways: the kernel's neighbour table,
// echo by a ping socket and connect().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/discovery/arp_probe.h"
#include "scanhost/discovery/connect_probe.h"
#include "scanhost/discovery/discovery_plan.h"
#include "scanhost/discovery/discovery_result.h"
#include "scanhost/discovery/echo_probe.h"
#include "scanhost/discovery/neighbour_probe.h"
#include "scanhost/discovery/probe_cookie.h"
#include "scanhost/discovery/sweep_tally.h"
#include "scanhost/discovery/syn_probe.h"

// The key of the probes' cookies and the identifier of the echo requests,
// drawn at random once per sweep.
struct ProbeKeys {
  CookieKey cookie;
  uint16_t identifier;
};
// False with the reason when the kernel gave no random bytes.
bool DrawProbeKeys(ProbeKeys* keys, std::string* error);

class DiscoveryProbes {
 public:
  // `plan` and `tally` outlive the probes; what they could and could not
  // open goes to `result`.
  DiscoveryProbes(const DiscoveryPlan& plan, const ProbeKeys& keys, SweepTally* tally,
                  DiscoveryResult* result);

  // Opens the sockets of every probe this process may use.
  void Open();

  // Asks the target at `index` on `pass` (0: its first ask, 1: its second)
  // at `now`. False when a send found no room: the next call of that pass
  // goes on with the same target where this one stopped (unless that target
  // answered meanwhile and is not asked again).
  bool Ask(uint64_t index, int pass, int64_t now);

  // How long the sends of one address may be held back beyond the pace
  // (connections waiting for descriptors).
  double HeldMicrosPerAddress() const;
  const ConnectProbe& Connections() const { return connect_; }
  const NeighbourProbe& Neighbours() const { return neighbours_; }
  const SynProbe& Syn() const { return syn_; }

  // The sockets to wait on, and what they had once the wait is over.
  void AddWatches(std::vector<SocketWatch>* watches) const;
  void TakeAnswers(const std::vector<SocketWatch>& watches, int64_t now);

 private:
  // How far the ask of a pass's target at hand went when a send was held.
  struct AskProgress {
    uint64_t index = UINT64_MAX;  // the target at hand
    bool neighbourAsked = false;
    bool echoDone = false;  // the echo went out (or none goes): its send time is kept
    size_t portsAsked = 0;
    SendRecord sends;
  };

  AskProgress& ProgressOf(int pass) { return progress_[pass > 0 ? 1 : 0]; }
  bool AskByArp(uint32_t address, size_t subnet);
  bool AskByEchoAndTcp(uint64_t index, uint32_t address, int pass, int64_t now);
  // The ask of the target at hand is over: its sends counted, and on the
  // first pass an address nothing could be sent to noted.
  bool Finish(int pass);

  const DiscoveryPlan& plan_;
  SweepTally* tally_;
  DiscoveryResult* result_;
  EchoProbe echo_;
  SynProbe syn_;
  ConnectProbe connect_;
  ArpProbe arp_;
  NeighbourProbe neighbours_;
  AskProgress progress_[2];  // of the first asks and of the second
};
