// The judge of SNMPv1 and v2c replies: whether a datagram answers our
// request, and where the value asked for lies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/community_request.h"
#include "snmp_query/reply_judge.h"
#include "snmp_query/system_object.h"

// What one request asked, which its answer must echo.
struct CommunityQuestion {
  uint8_t version;  // kSnmpV1 or kSnmpV2c
  const char* community;
  std::size_t communityLength;
  SystemObject object;
  uint32_t requestId = kRequestId;
};

// A datagram answers the question when it is an SNMP message of the
// question's version and community holding a GetResponse with our
// request-id; anything else is NotOurs. An answer gives its value only when
// its error-status is 0, its first binding names 1.3.6.1.2.1.1.<arc>.0 and
// the value has the object's type (so not NULL, noSuchObject,
// noSuchInstance or endOfMibView); otherwise NoValue.
// The BER structure is walked within the received bytes. When that walk
// fails (a wrong outer length, say), an answer is read at the fixed layout
// of the request (the value's length at offset 39, its content from 40 for
// the default request), provided the outer length has the request's form,
// the bytes there name the object with error-status 0 and the value's type,
// and the whole value lies within the received bytes.
ReplyJudgement JudgeCommunityReply(const CommunityQuestion& question, const uint8_t* bytes,
                                   std::size_t received);

// The value of `object` in an answer already known as ours whose bytes have
// a community message's shape, a SEQUENCE of two fields and the PDU (an
// SNMPv3 scoped PDU: context engine, context name, PDU): Value when the
// error-status is 0, the first binding names the object and the value has
// its type; otherwise NoValue.
ReplyJudgement JudgeAnswerValue(const SystemObject& object, const uint8_t* bytes,
                                std::size_t received);

// The same as a ReplyJudge, with a CommunityQuestion as its context.
ReplyJudgement JudgeCommunityReplyFor(const void* question, const uint8_t* bytes,
                                      std::size_t received);
