// Windows Sockets start-up and release around a scan (Init and Finalize).
#include "snmp_query/agent_socket.h"

#include "snmp_query/winsock_calls_win32.h"

namespace {

// One start-up record per plug-in DLL, filled by WSAStartup in Init, and
// the references those start-ups took that no Finalize has given back.
WSADATA socketLayerRecord;
int socketLayerReferences = 0;

}  // namespace

// Version 1.1 is all the exchange needs. A failed start-up is not reported:
// every Scan's send then fails and leaves its column text alone.
void StartSocketLayer() {
  if (winsockCalls.startUp(0x0101, &socketLayerRecord) == 0) ++socketLayerReferences;
}

// Releases only a reference that Init took: a failed start-up took none,
// and a WSACleanup then would release the host's own.
void StopSocketLayer() {
  if (socketLayerReferences == 0) return;
  winsockCalls.cleanUp();
  --socketLayerReferences;
}
