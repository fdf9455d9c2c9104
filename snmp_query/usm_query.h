// The SNMPv3 exchange with one agent: engine discovery (once per agent for
// the scan), then the request authenticated and encrypted as the user's
// security level says, and the reply checked and decrypted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/agent_query.h"
#include "snmp_query/snmp_security.h"
#include "snmp_query/usm_keys.h"
#include "snmp_query/usm_message.h"

// A user as the exchange needs it: the passwords already made into keys
// (Ku), which Init does once; the passwords themselves are not kept.
struct UsmUser {
  char name[kMostUserName];
  std::size_t nameLength;
  AuthProtocol auth;
  PrivProtocol priv;
  uint8_t authKey[kMostDigestSize];
  uint8_t privKey[kMostDigestSize];
};

// Seeds the message identifiers and forgets the engines of an earlier scan
// (Init).
void StartUsmQueries();

// Makes the keys of `security`'s passwords. False when the platform's
// digest fails.
bool MakeUsmUser(const SnmpSecurity& security, UsmUser* user);

// A reply answered here holds the plaintext scoped PDU, which has the shape
// of a community message (SEQUENCE of two strings and the PDU), and a
// request size that no fixed layout matches.
constexpr int32_t kScopedPduRequestSize = kReplyCapacity;

// Asks the agent for 1.3.6.1.2.1.1.<systemArc> as `user`. Answered: `reply`
// holds the response's scoped PDU. Refused: the agent sent a Report or a
// message that fails its checks; *report says which Report (None for a
// message that failed). TimedOut and Failed as for AgentQuery.
QueryOutcome UsmQuery(uint32_t address, uint8_t systemArc, ReplyBuffer& reply,
                      const AgentEndpoint& endpoint, const UsmUser& user, ReportKind* report);
