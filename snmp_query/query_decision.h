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

QueryStep DecideOnEvent(IoEventKind event);
