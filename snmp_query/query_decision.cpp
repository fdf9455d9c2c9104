// DecideOnEvent: the one table from socket events to the exchange's course.
#include "snmp_query/query_decision.h"

QueryStep DecideOnEvent(IoEventKind event) {
  switch (event) {
    case IoEventKind::Datagram: return QueryStep::Answered;
    // The host is up and nothing listens on the port: no answer will come.
    case IoEventKind::PortUnreachable: return QueryStep::Failed;
    // Host or network unreachable may be passing (a route that is being
    // learned); an answer can still follow within the wait.
    case IoEventKind::OtherIcmpError: return QueryStep::KeepWaiting;
    case IoEventKind::WaitExpired: return QueryStep::TimedOut;
    case IoEventKind::Interrupted: return QueryStep::KeepWaiting;
    case IoEventKind::CallFailed: return QueryStep::Failed;
  }
  return QueryStep::Failed;
}
