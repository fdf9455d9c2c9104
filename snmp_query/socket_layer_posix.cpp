// POSIX sockets need no start-up: Init and Finalize have nothing to do.
#include "snmp_query/agent_socket.h"

void StartSocketLayer() {}
void StopSocketLayer() {}
