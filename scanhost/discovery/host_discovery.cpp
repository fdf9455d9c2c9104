// The discovery sweep: one pass over the targets at the pace's rate, a
// second pass over the silent ones, answers read from a few sockets in
// between. What each answer means is CountsAsUp's; the sockets are the
// steps of discovery_sockets.h and linkaddr's ARP steps.
#include "scanhost/discovery/host_discovery.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <unordered_set>

#include "link_layer/arp_packet.h"
#include "link_layer/arp_steps.h"
#include "link_layer/netlink_messages.h"
#include "scanhost/discovery/discovery_sockets.h"
#include "scanhost/discovery/ping_text.h"
#include "scanhost/discovery/probe_packets.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads of one socket per wake: a burst of answers is taken in one go, a
// flood of other traffic does not hold the sends back.
constexpr int kReadsPerWake = 4096;
// Connections in flight at once without raw sockets (descriptors).
constexpr size_t kMaxConnections = 1024;
// A connection is given up after this: the kernel sends its SYN again after
// one second, which is the connection's one retry.
constexpr int64_t kConnectionWaitMicros = 1500000;

// in_addr form of a host-order address, as linkaddr's steps take it.
uint32_t InAddrForm(uint32_t address) {
  const uint8_t octets[4] = {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
                             static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
  uint32_t form = 0;
  std::memcpy(&form, octets, 4);
  return form;
}

uint32_t HostOrder(uint32_t inAddrForm) {
  uint8_t octets[4];
  std::memcpy(octets, &inAddrForm, 4);
  return static_cast<uint32_t>(octets[0]) << 24 | static_cast<uint32_t>(octets[1]) << 16 |
         static_cast<uint32_t>(octets[2]) << 8 | octets[3];
}

// Positions of addresses in the target set, both ways.
class TargetIndex {
 public:
  explicit TargetIndex(const AddressSet& set) : intervals_(set.Intervals()) {
    uint64_t at = 0;
    for (const AddressInterval& each : intervals_) {
      starts_.push_back(at);
      at += uint64_t{each.last} - each.first + 1;
    }
    count_ = at;
  }
  uint64_t Count() const { return count_; }
  uint32_t At(uint64_t index) const {
    const size_t i = static_cast<size_t>(
        std::upper_bound(starts_.begin(), starts_.end(), index) - starts_.begin() - 1);
    return static_cast<uint32_t>(intervals_[i].first + (index - starts_[i]));
  }
  bool Find(uint32_t address, uint64_t* index) const {
    const auto after = std::upper_bound(
        intervals_.begin(), intervals_.end(), address,
        [](uint32_t value, const AddressInterval& interval) { return value < interval.first; });
    if (after == intervals_.begin()) return false;
    const size_t i = static_cast<size_t>(after - intervals_.begin() - 1);
    if (address > intervals_[i].last) return false;
    *index = starts_[i] + (address - intervals_[i].first);
    return true;
  }

 private:
  std::vector<AddressInterval> intervals_;
  std::vector<uint64_t> starts_;
  uint64_t count_ = 0;
};

// A connection attempt in flight (no raw sockets).
struct Connection {
  int socket;
  uint64_t index;
  Clock::time_point deadline;
};

class Sweep {
 public:
  Sweep(const AddressSet& targets, const DiscoveryPlan& plan, const SweepPace& pace,
        DiscoveryResult* result)
      : targets_(targets),
        plan_(plan),
        pace_(pace),
        result_(result),
        roundTrip_(targets_.Count(), kNoRoundTrip),
        sentAt_(targets_.Count(), 0) {
    std::random_device seed;
    secret_ = seed();
    identifier_ = static_cast<uint16_t>(seed());
  }

  ~Sweep() {
    for (const Connection& each : connections_) CloseProbeSocket(each.socket);
    for (int socket : {icmp_, tcp_, route_, reservedPort_}) CloseProbeSocket(socket);
    for (int socket : arp_) CloseLinkSocket(socket);
    CloseLinkSocket(neighbours_);
  }
  Sweep(const Sweep&) = delete;
  Sweep& operator=(const Sweep&) = delete;

  void Run(const std::atomic<bool>& stop);

 private:
  void OpenSockets();
  bool Probe(uint64_t index, int pass);
  bool ProbeOnLink(uint32_t address, size_t subnet);
  bool ProbeRaw(uint32_t address, int pass);
  bool ProbeByConnecting(uint64_t index, uint32_t address, int pass);
  void TakeAnswers(const std::vector<SocketWatch>& watches);
  void TakeIcmp(int socket, bool raw);
  void TakeTcp();
  void TakeArp(size_t subnet);
  void TakeNeighbours();
  void EndConnections(const std::vector<SocketWatch>& watches, size_t first);
  void MarkUp(uint32_t address, ProbeAnswer answer);
  int64_t SinceStart(Clock::time_point when) const {
    return std::chrono::duration_cast<std::chrono::microseconds>(when - start_).count();
  }
  // A send that failed for want of room now: the address is asked again.
  static bool QueueFull(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS; }

  TargetIndex targets_;
  const DiscoveryPlan& plan_;
  const SweepPace pace_;
  DiscoveryResult* result_;
  std::vector<uint32_t> roundTrip_;
  std::vector<uint32_t> sentAt_;  // microseconds after the start, of the last probe
  uint64_t upCount_ = 0;
  Clock::time_point start_;
  uint32_t secret_ = 0;
  uint16_t identifier_ = 0;

  int icmp_ = kNoSocket;       // raw, or a ping socket
  int tcp_ = kNoSocket;        // raw
  int route_ = kNoSocket;      // to learn the source of each SYN
  int reservedPort_ = kNoSocket;
  uint16_t sourcePort_ = 0;
  std::vector<int> arp_;       // per on-link subnet: a packet socket, or none
  int neighbours_ = kNoLinkSocket;  // the kernel's neighbour table, without ARP sockets
  std::unordered_set<uint32_t> confirmedNeighbours_;  // REACHABLE before the sweep
  std::vector<Connection> connections_;
  int stage_ = 0;  // the next probe of the address being asked, after a full queue
  uint32_t sourceBlock_ = UINT32_MAX;  // the /24 whose source is source_
  uint32_t source_ = 0;
  uint32_t slowest_ = 0;  // the slowest round trip so far
};

void Sweep::OpenSockets() {
  int error = 0;
  icmp_ = OpenProbeSocket(ProbeSocketKind::RawIcmp, plan_.device, &error);
  result_->rawSockets = icmp_ != kNoSocket;
  if (result_->rawSockets) {
    tcp_ = OpenProbeSocket(ProbeSocketKind::RawTcp, plan_.device, &error);
    route_ = OpenProbeSocket(ProbeSocketKind::Route, plan_.device, &error);
    reservedPort_ = ReserveTcpPort(&sourcePort_, &error);
    if (tcp_ == kNoSocket || route_ == kNoSocket || reservedPort_ == kNoSocket)
      result_->notes.push_back(std::string("discovery sends no TCP SYNs: ") + std::strerror(error));
  } else if (error == EPERM || error == EACCES) {
    icmp_ = OpenProbeSocket(ProbeSocketKind::PingIcmp, plan_.device, &error);
    result_->pingSocket = icmp_ != kNoSocket;
    result_->notes.push_back(
        result_->pingSocket
            ? "no raw-socket right (CAP_NET_RAW): discovery sends ICMP echo by a ping socket and "
              "tries TCP by connect()"
            : "no raw-socket right (CAP_NET_RAW) and no ping socket (net.ipv4.ping_group_range): "
              "discovery tries TCP by connect() only, no ICMP echo");
  } else {
    result_->notes.push_back(std::string("discovery cannot open an ICMP socket: ") + std::strerror(error));
  }
  bool byKernel = false;
  for (const OnLinkSubnet& subnet : plan_.onLink) {
    LinkFailure arpFailure = LinkFailure::None;
    const int socket = OpenArpSocket(plan_.interfaces[subnet.interface].index, &arpFailure);
    arp_.push_back(socket);
    byKernel = byKernel || socket == kNoLinkSocket;
  }
  if (byKernel) {
    // The kernel asks for us: its table says who answered.
    neighbours_ = OpenRouteSocket(true);
    result_->arpByKernel = true;
    result_->notes.push_back(
        "no raw-socket right (CAP_NET_RAW): ARP goes through the kernel's neighbour table");
    if (neighbours_ != kNoLinkSocket) {
      const NetlinkRequest dump = NeighbourDumpRequest(1);
      if (SendRouteRequest(neighbours_, dump.bytes, dump.length) == LinkFailure::None) {
        // The dump's answer is read now, before any change comes.
        for (int reads = 0; reads < kReadsPerWake; ++reads) {
          alignas(4) uint8_t buffer[16384];
          const LinkEvent event = ReceiveRouteMessages(neighbours_, 1000, buffer, sizeof buffer);
          if (event.kind != IoEventKind::Datagram) break;
          bool done = false;
          ByteReader messages(buffer, static_cast<size_t>(event.received));
          NetlinkMessage message;
          while (NextNetlinkMessage(&messages, &message)) {
            if (message.sequence != 1) continue;
            if (ClassifyNetlinkReply(message) != NetlinkReplyKind::Content) {
              done = true;
              break;
            }
            NeighbourEntry entry;
            if (ReadNeighbourEntry(message, &entry) && entry.confirmed)
              confirmedNeighbours_.insert(HostOrder(entry.address));
          }
          if (done) break;
        }
      }
    }
  }
}

bool Sweep::Probe(uint64_t index, int pass) {
  const uint32_t address = targets_.At(index);
  const size_t subnet = ClassifyAddress(plan_, address);
  if (stage_ == 0) sentAt_[index] = static_cast<uint32_t>(SinceStart(Clock::now()));
  if (subnet != kOffLink) return ProbeOnLink(address, subnet);
  return result_->rawSockets ? ProbeRaw(address, pass) : ProbeByConnecting(index, address, pass);
}

bool Sweep::ProbeOnLink(uint32_t address, size_t subnet) {
  const LocalInterface& link = plan_.interfaces[plan_.onLink[subnet].interface];
  ++result_->probes;
  ++result_->askedOnLink;
  if (arp_[subnet] != kNoLinkSocket) {
    const ArpPacket request = BuildArpRequest(link.hardware, InAddrForm(link.local), InAddrForm(address));
    const LinkFailure failure = BroadcastArp(arp_[subnet], link.index, request.data(),
                                             static_cast<uint32_t>(request.size()));
    return failure != LinkFailure::NoBufferSpace;
  }
  if (confirmedNeighbours_.count(address) != 0) {
    MarkUp(address, ProbeAnswer::NeighbourFound);
    return true;
  }
  NudgeNeighbour(InAddrForm(address));
  return true;
}

bool Sweep::ProbeRaw(uint32_t address, int pass) {
  const uint32_t cookie = ProbeCookie(address, secret_);
  if (stage_ == 0) {
    const EchoRequest echo = BuildEchoRequest(identifier_, static_cast<uint16_t>(pass), cookie);
    const int error = SendProbe(icmp_, address, echo.data(), static_cast<uint32_t>(echo.size()));
    if (QueueFull(error)) return false;
    ++result_->probes;
    stage_ = 1;
  }
  if (tcp_ == kNoSocket || route_ == kNoSocket) {
    stage_ = 0;
    return true;
  }
  int error = 0;
  // The source of the SYNs' checksum: asked once per /24, which one route
  // serves nearly always (a sweep of a /16 asks 256 times, not 65,536).
  if (stage_ == 1 && (address >> 8) != sourceBlock_) {
    sourceBlock_ = address >> 8;
    source_ = SourceToward(route_, address, &error);
  }
  if (source_ == 0) {  // no route: nothing can be sent there
    stage_ = 0;
    return true;
  }
  const uint32_t source = source_;
  const int ports = static_cast<int>(pass == 0 ? std::size(kDiscoveryPorts) : kRetryPorts);
  for (; stage_ <= ports; ++stage_) {
    const TcpSyn syn = BuildTcpSyn(source, address, sourcePort_, kDiscoveryPorts[stage_ - 1], cookie);
    error = SendProbe(tcp_, address, syn.data(), static_cast<uint32_t>(syn.size()));
    if (QueueFull(error)) return false;
    ++result_->probes;
  }
  stage_ = 0;
  return true;
}

bool Sweep::ProbeByConnecting(uint64_t index, uint32_t address, int pass) {
  if (stage_ == 0 && icmp_ != kNoSocket) {
    const EchoRequest echo =
        BuildEchoRequest(identifier_, static_cast<uint16_t>(pass), ProbeCookie(address, secret_));
    const int error = SendProbe(icmp_, address, echo.data(), static_cast<uint32_t>(echo.size()));
    if (QueueFull(error)) return false;
    ++result_->probes;
  }
  stage_ = std::max(stage_, 1);
  // The kernel repeats a connection's SYN itself: the second pass only
  // asks by echo again.
  if (pass > 0) {
    stage_ = 0;
    return true;
  }
  for (; stage_ <= static_cast<int>(std::size(kDiscoveryPorts)); ++stage_) {
    if (roundTrip_[index] != kNoRoundTrip) break;
    if (connections_.size() >= kMaxConnections) return false;
    int error = 0;
    const int socket = StartConnection(address, kDiscoveryPorts[stage_ - 1], plan_.device, &error);
    if (socket == kNoSocket) {
      if (error == EMFILE || error == ENFILE || QueueFull(error)) return false;
      if (error == ECONNREFUSED) MarkUp(address, ProbeAnswer::Refused);
      continue;
    }
    ++result_->probes;
    connections_.push_back(
        {socket, index, Clock::now() + std::chrono::microseconds(kConnectionWaitMicros)});
  }
  stage_ = 0;
  return true;
}

void Sweep::MarkUp(uint32_t address, ProbeAnswer answer) {
  if (!CountsAsUp(answer)) return;
  uint64_t index = 0;
  if (!targets_.Find(address, &index) || roundTrip_[index] != kNoRoundTrip) return;
  const int64_t now = SinceStart(Clock::now());
  const int64_t trip = now - static_cast<int64_t>(sentAt_[index]);
  roundTrip_[index] = static_cast<uint32_t>(std::clamp<int64_t>(trip, 0, kNoRoundTrip - 1));
  slowest_ = std::max(slowest_, roundTrip_[index]);
  ++upCount_;
}

void Sweep::TakeIcmp(int socket, bool raw) {
  for (int reads = 0; reads < kReadsPerWake; ++reads) {
    uint8_t buffer[1500];
    uint32_t sender = 0;
    int error = 0;
    const int32_t got = ReceiveProbeAnswer(socket, buffer, sizeof buffer, &sender, &error);
    if (got <= 0) return;
    EchoReply reply{};
    if (!ReadEchoReply(buffer, static_cast<size_t>(got), raw, &reply)) continue;
    // A ping socket's kernel sets the identifier and hands it only ours.
    if (raw && reply.identifier != identifier_) continue;
    if (reply.cookie != ProbeCookie(sender, secret_)) continue;
    MarkUp(sender, ProbeAnswer::EchoReply);
  }
}

void Sweep::TakeTcp() {
  for (int reads = 0; reads < kReadsPerWake; ++reads) {
    uint8_t buffer[1500];
    uint32_t sender = 0;
    int error = 0;
    const int32_t got = ReceiveProbeAnswer(tcp_, buffer, sizeof buffer, &sender, &error);
    if (got <= 0) return;
    TcpSegment segment{};
    if (!ReadTcpSegment(buffer, static_cast<size_t>(got), &segment)) continue;
    if (segment.destinationPort != sourcePort_ || (segment.flags & kTcpAck) == 0) continue;
    // Only an answer to our SYN acknowledges the cookie and one more.
    if (segment.acknowledgement != ProbeCookie(segment.source, secret_) + 1) continue;
    if ((segment.flags & kTcpReset) != 0)
      MarkUp(segment.source, ProbeAnswer::TcpReset);
    else if ((segment.flags & kTcpSyn) != 0)
      MarkUp(segment.source, ProbeAnswer::TcpSynAck);
  }
}

void Sweep::TakeArp(size_t subnet) {
  for (int reads = 0; reads < kReadsPerWake; ++reads) {
    uint8_t bytes[256];
    const LinkEvent event = ReceiveArp(arp_[subnet], 0, bytes, sizeof bytes);
    if (event.kind != IoEventKind::Datagram) return;
    uint32_t sender = 0;
    uint8_t hardware[6];
    if (!ReadArpSender(bytes, static_cast<size_t>(event.received), &sender, hardware)) continue;
    const uint32_t address = HostOrder(sender);
    // Only an owner of an address of that very subnet counts.
    if (ClassifyAddress(plan_, address) != subnet) continue;
    MarkUp(address, ProbeAnswer::ArpReply);
  }
}

void Sweep::TakeNeighbours() {
  for (int reads = 0; reads < kReadsPerWake; ++reads) {
    alignas(4) uint8_t buffer[16384];
    const LinkEvent event = ReceiveRouteMessages(neighbours_, 0, buffer, sizeof buffer);
    if (event.kind != IoEventKind::Datagram) return;
    ByteReader messages(buffer, static_cast<size_t>(event.received));
    NetlinkMessage message;
    while (NextNetlinkMessage(&messages, &message)) {
      NeighbourEntry entry;
      if (!ReadNeighbourEntry(message, &entry) || !entry.confirmed) continue;
      const uint32_t address = HostOrder(entry.address);
      if (ClassifyAddress(plan_, address) == kOffLink) continue;
      MarkUp(address, ProbeAnswer::NeighbourFound);
    }
  }
}

void Sweep::EndConnections(const std::vector<SocketWatch>& watches, size_t first) {
  const Clock::time_point now = Clock::now();
  std::vector<Connection> kept;
  for (size_t i = 0; i < connections_.size(); ++i) {
    const Connection& each = connections_[i];
    const bool ready = first + i < watches.size() && watches[first + i].ready;
    const uint32_t address = targets_.At(each.index);
    if (ready) {
      const int outcome = ConnectionOutcome(each.socket);
      MarkUp(address, outcome == 0 ? ProbeAnswer::Connected
                                   : outcome == ECONNREFUSED ? ProbeAnswer::Refused
                                                             : ProbeAnswer::Unreachable);
    }
    // Once the address is up its other attempts tell nothing more.
    if (ready || now >= each.deadline || roundTrip_[each.index] != kNoRoundTrip)
      CloseProbeSocket(each.socket);
    else
      kept.push_back(each);
  }
  connections_ = std::move(kept);
}

void Sweep::TakeAnswers(const std::vector<SocketWatch>& watches) {
  size_t at = 0;
  if (icmp_ != kNoSocket && watches[at++].ready) TakeIcmp(icmp_, result_->rawSockets);
  if (tcp_ != kNoSocket && watches[at++].ready) TakeTcp();
  for (size_t subnet = 0; subnet < arp_.size(); ++subnet)
    if (arp_[subnet] != kNoLinkSocket && watches[at++].ready) TakeArp(subnet);
  if (neighbours_ != kNoLinkSocket && watches[at++].ready) TakeNeighbours();
  EndConnections(watches, at);
}

void Sweep::Run(const std::atomic<bool>& stop) {
  start_ = Clock::now();
  OpenSockets();
  const uint64_t total = targets_.Count();
  int pass = 0;
  uint64_t next = 0;
  int64_t passStart = 0;        // microseconds after the start
  int64_t lastProbe = 0;
  std::vector<SocketWatch> watches;
  // However the sends are held back (full queues, descriptors), the sweep
  // ends within twice the time its pace plans, and five seconds more.
  double planned = pace_.passes * static_cast<double>(total) / pace_.addressesPerSecond * 1e6 +
                   static_cast<double>(pace_.retryAfterMicros + pace_.waitMicros);
  if (!result_->rawSockets)
    planned += static_cast<double>(total) * static_cast<double>(std::size(kDiscoveryPorts)) *
               static_cast<double>(kConnectionWaitMicros) / kMaxConnections;
  const double bound = 2 * planned + 5e6;
  while (!stop.load()) {
    const int64_t now = SinceStart(Clock::now());
    if (static_cast<double>(now) > bound) {
      result_->notes.push_back("discovery stopped at its time bound; the addresses not yet "
                               "asked count as down");
      break;
    }
    bool held = false;  // sends wait for room (full queue, connection budget)
    if (pass < pace_.passes && now >= passStart) {
      const uint64_t due = ProbesDue(pace_, now - passStart, total);
      for (; next < due; ++next) {
        if (roundTrip_[next] != kNoRoundTrip) continue;  // answered already
        if (!Probe(next, pass)) {
          held = true;
          break;
        }
        lastProbe = now;
      }
      if (next == total) {
        ++pass;
        next = 0;
        passStart = std::max(now, pace_.retryAfterMicros);
      }
    }
    if (upCount_ == total) break;
    const bool sending = pass < pace_.passes;
    const int64_t lastWait = LastWaitMicros(pace_, slowest_, upCount_ > 0);
    if (!sending && connections_.empty() && now >= lastProbe + lastWait) break;

    // Wait for answers until the next probe is due, a connection's time is
    // up or the last wait ends.
    int64_t firstDeadline = INT64_MAX;
    for (const Connection& each : connections_)
      firstDeadline = std::min(firstDeadline, SinceStart(each.deadline));
    int64_t until = lastProbe + lastWait;
    if (sending) {
      until = passStart > now ? passStart
                              : passStart + static_cast<int64_t>(static_cast<double>(next) * 1e6 /
                                                                 pace_.addressesPerSecond);
      if (held) until = connections_.size() >= kMaxConnections ? firstDeadline : now + 1000;
    } else if (!connections_.empty() && (until <= now || firstDeadline < until)) {
      until = firstDeadline;
    }
    const int32_t waitMilliseconds =
        static_cast<int32_t>(std::clamp<int64_t>((until - now + 999) / 1000, 0, 100));
    watches.clear();
    if (icmp_ != kNoSocket) watches.push_back({icmp_, false});
    if (tcp_ != kNoSocket) watches.push_back({tcp_, false});
    for (int socket : arp_)
      if (socket != kNoLinkSocket) watches.push_back({socket, false});
    if (neighbours_ != kNoLinkSocket) watches.push_back({neighbours_, false});
    for (const Connection& each : connections_) watches.push_back({each.socket, true});
    int error = 0;
    if (WaitForSockets(&watches, waitMilliseconds, &error) < 0) {
      if (error == EINTR) continue;
      result_->notes.push_back(std::string("discovery's wait failed: ") + std::strerror(error));
      break;
    }
    TakeAnswers(watches);
  }
  result_->interrupted = stop.load() && upCount_ < total;
  // The answers, in address order.
  for (uint64_t i = 0; i < total; ++i) {
    if (roundTrip_[i] == kNoRoundTrip) continue;
    const uint32_t address = targets_.At(i);
    result_->up.Add({address, address});
    result_->roundTrips.emplace_back(address, roundTrip_[i]);
  }
}

}  // namespace

bool PrepareDiscovery(const std::string& device, DiscoveryPlan* plan, std::string* error) {
  std::vector<LocalInterface> interfaces;
  if (!ListInterfaces(&interfaces, error)) return false;
  return PlanDiscovery(interfaces, device, plan, error);
}

DiscoveryResult DiscoverHosts(const AddressSet& targets, const DiscoveryPlan& plan,
                              const SweepPace& pace, const std::atomic<bool>& stop) {
  DiscoveryResult result;
  Sweep sweep(targets, plan, pace, &result);
  sweep.Run(stop);
  return result;
}

uint32_t RoundTripOf(const DiscoveryResult& result, uint32_t address) {
  const auto found = std::lower_bound(
      result.roundTrips.begin(), result.roundTrips.end(), address,
      [](const std::pair<uint32_t, uint32_t>& each, uint32_t value) { return each.first < value; });
  return found != result.roundTrips.end() && found->first == address ? found->second : kNoRoundTrip;
}

bool MayOpenRawSockets() {
  int error = 0;
  const int socket = OpenProbeSocket(ProbeSocketKind::RawIcmp, "", &error);
  CloseProbeSocket(socket);
  return socket != kNoSocket;
}
