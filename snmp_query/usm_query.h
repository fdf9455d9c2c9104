// The SNMPv3 exchange with one agent: engine discovery (once per agent for
// the scan), then the request authenticated and encrypted as the user's
// security level says, and the reply checked and decrypted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/agent_query.h"
#include "snmp_query/snmp_security.h"
#include "snmp_query/system_object.h"
#include "snmp_query/usm_keys.h"
#include "snmp_query/usm_message.h"
#include "snmp_query/v3_failure.h"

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

// Starts the privacy salts at a random point and forgets the engines of an
// earlier scan (Init). The message identifiers are StartRequestIds'.
void StartUsmQueries();

// Makes the keys of `security`'s passwords. False when the platform's
// digest fails.
bool MakeUsmUser(const SnmpSecurity& security, UsmUser* user);

// Asks the agent for `object` as `user`, over ExchangeWithAgent: only a
// message with our msgID, its digest right (when authenticated) and its
// scoped PDU readable is an answer; any other datagram is passed over.
// Answered: the judgement says whether the value came (Value, its bytes in
// `reply`, decrypted there when the answer was encrypted) or not (NoValue:
// a Report, an authenticated answer outside the time window, or an answer
// without the object). TimedOut and Failed as for AgentQuery. *failure
// says what kept the value away, when it was not plain silence: the
// Report, the time window, or silence after discovery answered.
QueryOutcome UsmQuery(uint32_t address, const SystemObject& object, ReplyBuffer& reply,
                      const AgentEndpoint& endpoint, const UsmUser& user, V3Failure* failure);
