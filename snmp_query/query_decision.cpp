// KindForAgent and DecideOnEvent: who an event is about, and the one table
// from events to the exchange's course.
#include "snmp_query/query_decision.h"

namespace {

bool SamePeer(const IoPeer& one, const IoPeer& other) {
  return one.address == other.address && one.port == other.port;
}

}  // namespace

IoEventKind KindForAgent(const IoEvent& event, const IoPeer& agent) {
  switch (event.kind) {
    case IoEventKind::Datagram:
      // recvfrom always names the sender; a datagram without one is no
      // more trusted than a stranger's.
      return event.told && SamePeer(event.about, agent) ? IoEventKind::Datagram
                                                        : IoEventKind::DatagramFromStranger;
    case IoEventKind::PortUnreachable:
      // Only the host itself can say that nothing listens on its port.
      if (!event.told) return event.kind;
      return SamePeer(event.about, agent) && event.offender == agent.address
                 ? event.kind
                 : IoEventKind::IcmpAboutAnotherDatagram;
    case IoEventKind::OtherIcmpError:
      // A router on the way may send these; the datagram quoted must be ours.
      if (!event.told) return event.kind;
      return SamePeer(event.about, agent) ? event.kind : IoEventKind::IcmpAboutAnotherDatagram;
    default:
      return event.kind;
  }
}

QueryStep DecideOnEvent(IoEventKind event) {
  switch (event) {
    case IoEventKind::Datagram:
      return QueryStep::Answered;
    // The host is up and nothing listens on the port: no answer will come.
    case IoEventKind::PortUnreachable:
      return QueryStep::Failed;
    // Host or network unreachable may be passing (a route that is being
    // learned); an answer can still follow within the wait.
    case IoEventKind::OtherIcmpError:
      return QueryStep::KeepWaiting;
    case IoEventKind::WaitExpired:
      return QueryStep::TimedOut;
    case IoEventKind::Interrupted:
      return QueryStep::KeepWaiting;
    case IoEventKind::CallFailed:
      return QueryStep::Failed;
    // Not about our request: the answer may still come within the wait.
    case IoEventKind::DatagramFromStranger:
      return QueryStep::KeepWaiting;
    case IoEventKind::DatagramNotAnAnswer:
      return QueryStep::KeepWaiting;
    case IoEventKind::IcmpAboutAnotherDatagram:
      return QueryStep::KeepWaiting;
  }
  return QueryStep::Failed;
}
