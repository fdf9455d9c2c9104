// SendArp where the platform has no such call (Linux), behaving as IP
// Helper's SendARP: the neighbour table first, then one ARP exchange, paced
// after arp-scan rather than SendARP's three seconds (arp_schedule.h).
// Built on the steps of arp_steps.h; the requests, the reading of answers
// and the schedule are decided here.
#include <cstring>

#include "link_layer/arp_packet.h"
#include "link_layer/arp_schedule.h"
#include "link_layer/arp_steps.h"
#include "link_layer/format_hardware_address.h"
#include "link_layer/netlink_messages.h"
#include "link_layer/send_arp.h"
#include "platform_io/monotonic_clock.h"

namespace {

// Our own requests follow kArpSchedule (arp_schedule.h).
constexpr int64_t kAnswerWaitMilliseconds = kArpSchedule.boundMilliseconds;
// Without the right to send them, the kernel asks on its own schedule (its
// first probe at once, then one a second); its answer is awaited as long as
// ours would be.
constexpr int64_t kKernelWaitMilliseconds = kArpSchedule.boundMilliseconds;
// An entry the kernel holds without a recent confirmation (STALE) is only
// asked again after its delay_first_probe_time, 5 s by default, then by
// unicast probes a second apart: a host still there answers the first.
constexpr int64_t kUnconfirmedWaitMilliseconds = 6500;
// While waiting for the kernel, the entry is re-read this often in case a
// change notification was lost.
constexpr int64_t kRecheckMilliseconds = 100;
// How long the kernel may take to answer one route request.
constexpr int32_t kRouteReplyMilliseconds = 1000;
// Bounds on reads: a dump of a large table spans several, a stray
// notification or an old reply costs one more; queued ARP of the link.
constexpr int kMaxRouteReads = 4096;
constexpr int kMaxQueuedReads = 256;
constexpr int kMaxArpReadsPerWake = 64;

enum class Outcome { Answered, NoAnswer, NotPermitted, Failed };

int32_t Remaining(int64_t until) {
  const int64_t left = until - NowMilliseconds();
  return left > 0 ? static_cast<int32_t>(left) : 0;
}

// A route socket for one SendArp, closed with the object.
class RouteSession {
 public:
  explicit RouteSession(bool listenNeighbours) : socket_(OpenRouteSocket(listenNeighbours)) {}
  ~RouteSession() { CloseLinkSocket(socket_); }
  RouteSession(const RouteSession&) = delete;
  RouteSession& operator=(const RouteSession&) = delete;
  bool open() const { return socket_ != kNoLinkSocket; }

  // Sends the request and hands each message of the answer to `onMessage`
  // until the answer ends. False when the kernel could not be asked, did
  // not answer in time or reported an error.
  template <typename OnMessage>
  bool Exchange(const NetlinkRequest& request, uint32_t sequence, bool dump, OnMessage onMessage) {
    if (SendRouteRequest(socket_, request.bytes, request.length) != LinkFailure::None) return false;
    alignas(4) uint8_t buffer[8192];
    for (int reads = 0; reads < kMaxRouteReads; ++reads) {
      const LinkEvent event = ReceiveRouteMessages(socket_, kRouteReplyMilliseconds, buffer,
                                                   static_cast<int32_t>(sizeof buffer));
      if (event.kind == IoEventKind::Interrupted) continue;
      if (event.kind != IoEventKind::Datagram) return false;
      ByteReader messages(buffer, static_cast<std::size_t>(event.received));
      NetlinkMessage message;
      while (NextNetlinkMessage(&messages, &message)) {
        if (message.sequence != sequence) continue;  // a notification or an old reply
        switch (ClassifyNetlinkReply(message)) {
          case NetlinkReplyKind::Done:
          case NetlinkReplyKind::Acknowledged:
            return true;
          case NetlinkReplyKind::Error:
            return false;
          case NetlinkReplyKind::Content:
            break;
        }
        onMessage(message);
        if (!dump) return true;
      }
    }
    return false;
  }

  bool FindAttachedSubnet(uint32_t address, uint32_t source, AttachedSubnet* subnet) {
    SubnetChoice choice;
    const uint32_t sequence = ++sequence_;
    const bool answered =
        Exchange(AddressDumpRequest(sequence), sequence, true, [&](const NetlinkMessage& m) {
          AddressEntry entry;
          if (ReadAddressMessage(m, &entry)) ConsiderSubnet(entry, address, source, &choice);
        });
    if (!answered || choice.rank < 0) return false;
    *subnet = choice.best;
    return true;
  }

  bool ReadInterfaceHardware(int interfaceIndex, uint8_t hardware[6]) {
    bool found = false;
    const uint32_t sequence = ++sequence_;
    const bool answered = Exchange(LinkRequest(interfaceIndex, sequence), sequence, false,
                                   [&](const NetlinkMessage& m) {
                                     found = ReadLinkHardware(m, interfaceIndex, hardware) || found;
                                   });
    return answered && found;
  }

  // ENOENT (no entry) leaves the state Unknown.
  NeighbourState ReadNeighbour(int interfaceIndex, uint32_t address, uint8_t hardware[6]) {
    NeighbourState state = NeighbourState::Unknown;
    const uint32_t sequence = ++sequence_;
    Exchange(NeighbourRequest(interfaceIndex, address, sequence), sequence, false,
             [&](const NetlinkMessage& m) {
               ReadNeighbourMessage(m, interfaceIndex, address, &state, hardware);
             });
    return state;
  }

  // Reads the neighbour changes, the first read waiting at most `wait`,
  // the others taking what is queued, and returns the newest state of the
  // entry, Unknown when none concerned it. *failed when the wait failed.
  NeighbourState TakeNeighbourChanges(int32_t wait, int interfaceIndex, uint32_t address,
                                      uint8_t hardware[6], bool* failed) {
    NeighbourState newest = NeighbourState::Unknown;
    alignas(4) uint8_t buffer[8192];
    for (int reads = 0; reads < kMaxQueuedReads; ++reads) {
      const LinkEvent event = ReceiveRouteMessages(socket_, reads == 0 ? wait : 0, buffer,
                                                   static_cast<int32_t>(sizeof buffer));
      // No buffer space: the queue overflowed and changes were lost; the
      // caller re-reads the entry.
      *failed = reads == 0 && event.kind == IoEventKind::CallFailed &&
                event.failure != LinkFailure::NoBufferSpace;
      if (event.kind != IoEventKind::Datagram || event.received <= 0) break;
      ByteReader messages(buffer, static_cast<std::size_t>(event.received));
      NetlinkMessage message;
      while (NextNetlinkMessage(&messages, &message)) {
        NeighbourState state;
        if (ReadNeighbourMessage(message, interfaceIndex, address, &state, hardware))
          newest = state;
      }
    }
    return newest;
  }

 private:
  int socket_;
  uint32_t sequence_ = 0;
};

// Asks with our own ARP requests on a packet socket (needs CAP_NET_RAW) and
// reads the answer off the same socket.
Outcome AskByPacket(const AttachedSubnet& subnet, const uint8_t ownHardware[6],
                    uint32_t destination, uint8_t hardware[6]) {
  LinkFailure failure = LinkFailure::None;
  const int packet = OpenArpSocket(subnet.interfaceIndex, &failure);
  if (packet == kNoLinkSocket)
    return failure == LinkFailure::NotPermitted ? Outcome::NotPermitted : Outcome::Failed;
  const ArpPacket request = BuildArpRequest(ownHardware, subnet.localAddress, destination);

  Outcome outcome = Outcome::NoAnswer;
  const int64_t start = NowMilliseconds();
  const int64_t deadline = start + kAnswerWaitMilliseconds;
  int64_t nextProbe = start;
  int sent = 0;
  for (bool done = false; !done;) {
    const int64_t now = NowMilliseconds();
    if (now >= deadline) break;
    if (now >= nextProbe) {
      if (BroadcastArp(packet, subnet.interfaceIndex, request.data(),
                       static_cast<uint32_t>(request.size())) != LinkFailure::None) {
        outcome = Outcome::Failed;
        break;
      }
      nextProbe = start + NextRequestAt(kArpSchedule, ++sent);
    }
    // Every ARP packet on the link arrives here: the first read waits until
    // the next probe is due, the others take what is queued.
    int32_t wait = Remaining(nextProbe < deadline ? nextProbe : deadline);
    for (int i = 0; i < kMaxArpReadsPerWake; ++i) {
      uint8_t bytes[256];
      const LinkEvent event = ReceiveArp(packet, wait, bytes, static_cast<int32_t>(sizeof bytes));
      wait = 0;
      if (event.kind == IoEventKind::CallFailed && i == 0 &&
          event.failure != LinkFailure::NoBufferSpace) {
        outcome = Outcome::Failed;
        done = true;
        break;
      }
      if (event.kind != IoEventKind::Datagram) break;
      if (ReadArpAnswer(bytes, static_cast<std::size_t>(event.received), destination, hardware)) {
        outcome = Outcome::Answered;
        done = true;
        break;
      }
    }
  }
  CloseLinkSocket(packet);
  return outcome;
}

// Lets the kernel ask: a zero-length datagram to the discard port makes it
// resolve the neighbour, and its table then says how that went. Only an
// entry the kernel confirmed counts: a STALE one is the kernel's memory of
// a host that may have gone, and the datagram makes the kernel confirm it.
Outcome AskByKernel(const AttachedSubnet& subnet, uint32_t destination, uint8_t hardware[6]) {
  RouteSession changes(true);  // listening before the kernel starts asking
  if (!changes.open()) return Outcome::Failed;
  if (!NudgeNeighbour(destination)) return Outcome::Failed;
  const int64_t start = NowMilliseconds();
  int64_t deadline = start + kKernelWaitMilliseconds;
  NeighbourState state = changes.ReadNeighbour(subnet.interfaceIndex, destination, hardware);
  for (;;) {
    // A forged reply may have put a broadcast or group address in the
    // table: that is no answer; a true one may still come.
    if (state == NeighbourState::Resolved && IsHostHardwareAddress(hardware))
      return Outcome::Answered;
    if (state == NeighbourState::Failed) return Outcome::NoAnswer;
    if (state == NeighbourState::Unconfirmed) deadline = start + kUnconfirmedWaitMilliseconds;
    const int32_t remaining = Remaining(deadline);
    if (remaining <= 0) return Outcome::NoAnswer;
    bool failed = false;
    const int32_t wait =
        remaining < kRecheckMilliseconds ? remaining : static_cast<int32_t>(kRecheckMilliseconds);
    const NeighbourState taken =
        changes.TakeNeighbourChanges(wait, subnet.interfaceIndex, destination, hardware, &failed);
    if (failed) return Outcome::Failed;
    state = taken != NeighbourState::Unknown
                ? taken
                : changes.ReadNeighbour(subnet.interfaceIndex, destination, hardware);
  }
}

}  // namespace

ArpResult SendArp(uint32_t destination, uint32_t source, uint8_t* hardwareAddress,
                  uint32_t* length) {
  if (hardwareAddress == nullptr || length == nullptr || destination == 0)
    return ArpResult::InvalidParameter;
  if (*length < 6) return ArpResult::BufferTooSmall;

  RouteSession route(false);
  if (!route.open()) return ArpResult::Failed;
  AttachedSubnet subnet;
  // Not on a directly attached subnet: nothing is sent.
  if (!route.FindAttachedSubnet(destination, source, &subnet)) return ArpResult::NoAnswer;

  uint8_t hardware[6];
  bool known = false;
  if (subnet.isOwnAddress) {
    known = route.ReadInterfaceHardware(subnet.interfaceIndex, hardware);
    if (!known) return ArpResult::NoAnswer;
  } else {
    // Only an entry the kernel confirmed lately is taken as it stands.
    known = route.ReadNeighbour(subnet.interfaceIndex, destination, hardware) ==
                NeighbourState::Resolved &&
            IsHostHardwareAddress(hardware);
  }
  if (!known) {
    // An interface that does no ARP has no hardware address to ask for.
    uint8_t ownHardware[6];
    if (!route.ReadInterfaceHardware(subnet.interfaceIndex, ownHardware))
      return ArpResult::NoAnswer;
    Outcome outcome = AskByPacket(subnet, ownHardware, destination, hardware);
    if (outcome == Outcome::NotPermitted) outcome = AskByKernel(subnet, destination, hardware);
    if (outcome == Outcome::NoAnswer) return ArpResult::NoAnswer;
    if (outcome != Outcome::Answered) return ArpResult::Failed;
  }
  // The interface's own address, read from the kernel, is checked too.
  if (!IsHostHardwareAddress(hardware)) return ArpResult::NoAnswer;
  std::memcpy(hardwareAddress, hardware, 6);
  *length = 6;
  return ArpResult::Answered;
}
