// What each event of the socket steps means for the exchange, the same on
// every platform.
#pragma once

#include "snmp_query/agent_socket.h"

enum class QueryStep {
  Answered,     // take the datagram as the reply
  TimedOut,     // this wait is over with nothing to show
  Failed,       // give up, leaving the column text as it was
  KeepWaiting,  // nothing decided: wait for the rest of the time
};

// The kind an event has for the exchange with the agent at `agent`: a
// datagram from another address or port is DatagramFromStranger; an ICMP
// error that quotes a datagram to another address or port, or a port
// unreachable that another host sent, is IcmpAboutAnotherDatagram. An ICMP
// error whose platform could not say what it is about keeps its kind.
IoEventKind KindForAgent(const IoEvent& event, const IoPeer& agent);

QueryStep DecideOnEvent(IoEventKind event);
