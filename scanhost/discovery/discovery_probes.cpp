// DiscoveryProbes: opening the probes, and the order in which they ask.
#include "scanhost/discovery/discovery_probes.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

#include "util/random_bytes.h"

bool DrawProbeKeys(ProbeKeys* keys, std::string* error) {
  uint8_t drawn[sizeof keys->cookie.bytes + 2];
  if (!RandomBytes(drawn, sizeof drawn)) {
    *error = std::string("discovery cannot draw its random key: ") + std::strerror(errno);
    return false;
  }
  std::memcpy(keys->cookie.bytes, drawn, sizeof keys->cookie.bytes);
  keys->identifier = static_cast<uint16_t>(drawn[sizeof keys->cookie.bytes] << 8 |
                                           drawn[sizeof keys->cookie.bytes + 1]);
  return true;
}

DiscoveryProbes::DiscoveryProbes(const DiscoveryPlan& plan, const ProbeKeys& keys,
                                 SweepTally* tally, DiscoveryResult* result)
    : plan_(plan),
      tally_(tally),
      result_(result),
      echo_(keys.identifier, keys.cookie),
      syn_(keys.cookie),
      connect_(plan.device),
      arp_(plan),
      neighbours_(plan) {}

void DiscoveryProbes::Open() {
  int error = 0;
  result_->rawSockets = echo_.OpenRaw(plan_.device, &error);
  if (result_->rawSockets) {
    std::string note;
    if (!syn_.Open(plan_.device, &error, &note))
      result_->notes.push_back(std::string("discovery sends no TCP SYNs: ") + std::strerror(error));
    if (!note.empty()) result_->notes.push_back(note);
  } else if (error == EPERM || error == EACCES) {
    result_->pingSocket = echo_.OpenPing(plan_.device, &error);
    result_->notes.push_back(
        result_->pingSocket
            ? "no raw-socket right (CAP_NET_RAW): discovery sends ICMP echo by a ping socket and "
              "tries TCP by connect()"
            : "no raw-socket right (CAP_NET_RAW) and no ping socket (net.ipv4.ping_group_range): "
              "discovery tries TCP by connect() only, no ICMP echo");
  } else {
    result_->notes.push_back(std::string("discovery cannot open an ICMP socket: ") +
                             std::strerror(error));
  }
  if (!arp_.Open()) {
    // The kernel asks for us: its table says who answered.
    neighbours_.Open();
    result_->arpByKernel = true;
    result_->notes.push_back(
        "no raw-socket right (CAP_NET_RAW): ARP goes through the kernel's neighbour table");
  }
}

bool DiscoveryProbes::Ask(uint64_t index, int pass, int64_t now) {
  const uint32_t address = tally_->AddressAt(index);
  const size_t subnet = ClassifyAddress(plan_, address);
  AskProgress& progress = ProgressOf(pass);
  if (progress.index != index) {
    // A held target that answered meanwhile is left where it was.
    result_->probes += progress.sends.sent;
    progress = AskProgress{};
    progress.index = index;
  }
  if (!progress.echoDone) tally_->NoteSent(index, now);
  if (subnet != kOffLink && arp_.Asks(subnet)) return AskByArp(address, subnet);
  if (subnet != kOffLink && !progress.neighbourAsked) {
    progress.neighbourAsked = true;
    ++result_->askedOnLink;
    if (neighbours_.Ask(index, address, subnet, now, tally_)) ++progress.sends.sent;
    if (tally_->IsUp(index)) return Finish(pass);  // its entry was confirmed
  }
  return AskByEchoAndTcp(index, address, pass, now);
}

bool DiscoveryProbes::AskByArp(uint32_t address, size_t subnet) {
  ++result_->probes;
  ++result_->askedOnLink;
  return arp_.Send(address, subnet);
}

bool DiscoveryProbes::AskByEchoAndTcp(uint64_t index, uint32_t address, int pass, int64_t now) {
  AskProgress& progress = ProgressOf(pass);
  if (result_->rawSockets && syn_.SendsWhole()) {
    // The echo request and the SYNs of the address in one call.
    const EchoRequest echo = echo_.Request(address, pass);
    return syn_.SendWithEcho(address, pass, &echo, &progress.echoDone, &progress.portsAsked,
                             &progress.sends) &&
           Finish(pass);
  }
  if (!progress.echoDone) {
    if (echo_.IsOpen() && !echo_.Send(address, pass, &progress.sends)) return false;
    progress.echoDone = true;
  }
  const bool done =
      result_->rawSockets
          ? syn_.Send(address, pass, &progress.portsAsked, &progress.sends)
          : connect_.Send(index, pass, &progress.portsAsked, now, tally_, &progress.sends);
  return done && Finish(pass);
}

bool DiscoveryProbes::Finish(int pass) {
  AskProgress& progress = ProgressOf(pass);
  const SendRecord& sends = progress.sends;
  result_->probes += sends.sent;
  if (pass == 0 && sends.sent == 0 && !sends.failure.empty()) {
    ++result_->unprobed;
    result_->sendFailure = sends.failure;
  }
  progress = AskProgress{};
  return true;
}

double DiscoveryProbes::HeldMicrosPerAddress() const {
  if (result_->rawSockets) return 0;
  return static_cast<double>(std::size(kDiscoveryPorts)) *
         static_cast<double>(kConnectionWaitMicros) / kMaxConnections;
}

void DiscoveryProbes::AddWatches(std::vector<SocketWatch>* watches) const {
  echo_.AddWatches(watches);
  syn_.AddWatches(watches);
  arp_.AddWatches(watches);
  neighbours_.AddWatches(watches);
  connect_.AddWatches(watches);
}

void DiscoveryProbes::TakeAnswers(const std::vector<SocketWatch>& watches, int64_t now) {
  size_t at = 0;
  echo_.TakeAnswers(watches, &at, now, tally_);
  syn_.TakeAnswers(watches, &at, now, tally_);
  arp_.TakeAnswers(watches, &at, now, tally_);
  neighbours_.TakeAnswers(watches, &at, now, tally_);
  connect_.TakeAnswers(watches, &at, now, tally_);
  neighbours_.ForgetAnswered(*tally_);
}
