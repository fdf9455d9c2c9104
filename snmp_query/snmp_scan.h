// Init, Scan and Finalize shared by the SNMP plug-ins.
#pragma once

#include <cstdint>

#include "snmp_query/agent_query.h"
#include "snmp_query/system_object.h"

constexpr const char* kTimeOutText = "TimeOut";

// Starts the socket layer and takes the scan's settings from the variables
// PROBE_SNMP_COMMUNITY, PROBE_SNMP_WAIT and PROBE_SNMP_RETRIES (see
// snmp_settings.h) and the version and SNMPv3 user from PROBE_SNMP_VERSION
// and PROBE_SNMP_USER, _AUTH_PROTOCOL, _AUTH_PASSWORD, _PRIV_PROTOCOL,
// _PRIV_PASSWORD (see snmp_security.h); version 3 starts the platform's
// crypto and makes the keys here, once. With any of them set, the
// request-ids start at a random point; with none, every request is the
// default one. PROBE_SNMP_NOTES=1 asks for one line on standard error per
// SNMPv3 failure; PROBE_SNMP_FAILURE_FD names a descriptor that takes a
// record of each (v3_failure.h), if it is a file's (on Windows a disk
// file's handle): checked here, anything else is never written to. Returns 1, or 0 when a value is
// refused or version 3 cannot start: then every Scan until the next Init
// sends nothing.
int32_t SnmpInit();
int32_t SnmpFinalize();

// What an exchange's outcome shows: an answer's value through the column's
// writer, "TimeOut" after silence, nothing for a local failure or an answer
// without the value.
void ShowOutcome(QueryOutcome outcome, const ReplyBuffer& reply, char* text, int32_t textSize,
                 const SystemColumn& column);

// The exported Scan: the exchange with the settings Init took. With nothing
// set, one request with community "varnek" and one wait of 10 s. Each
// retry re-sends the same request on the same socket and waits again, so a
// silent address takes wait x (retries + 1). After a refusal at Init:
// nothing is sent and the text stays as it was. Always returns 1.
int32_t SnmpScan(uint32_t address, char* text, int32_t textSize, const SystemColumn& column);

// Asks the agent for the column's object as `endpoint` says: the value of
// an answer goes through the column's writer (an answer without the value
// leaves the text alone), a timeout appends "TimeOut", a failure leaves
// the text alone. Always returns 1.
int32_t SnmpScan(uint32_t address, char* text, int32_t textSize, const SystemColumn& column,
                 const AgentEndpoint& endpoint);
