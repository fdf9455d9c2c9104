// Platform steps of the SNMP exchange: open a UDP socket, send the request
// bytes, wait for one event with a bound, close. They only do I/O and report
// what happened; what that means for the column is decided above them.
#pragma once

#include <cstdint>

#include "platform_io/io_event.h"

// A socket as the platform layer hands it out; kNoAgentSocket when none
// could be opened.
using AgentSocket = intptr_t;
constexpr AgentSocket kNoAgentSocket = -1;

// Opens a UDP socket for one exchange; on failure gives kNoAgentSocket and
// the platform's error number in *error.
AgentSocket OpenAgentSocket(int32_t* error);

// Sends `length` bytes to `port` at `address` (in_addr form, unchanged).
// 0 when sent, otherwise the platform's error number.
int32_t SendAgentRequest(AgentSocket socket, uint32_t address, uint16_t port, const uint8_t* bytes,
                         int32_t length);

// Waits at most `waitMilliseconds` for one event on the socket; a datagram
// is read into `buffer` (at most `capacity` bytes).
IoEvent WaitForAgentEvent(AgentSocket socket, int32_t waitMilliseconds, uint8_t* buffer,
                          int32_t capacity);

void CloseAgentSocket(AgentSocket socket);

// Starts and releases the platform's socket layer, once per scan (Init and
// Finalize of the SNMP plug-ins).
void StartSocketLayer();
void StopSocketLayer();
