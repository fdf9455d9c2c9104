// The buffer the agent's answer is received into, and what its judge made
// of it.
#pragma once

#include <cstdint>

#include "snmp_query/reply_judge.h"

constexpr int32_t kReplyCapacity = 1000;

// One datagram; only the first `received` bytes are ever read. `judgement`
// is that of the datagram taken as the answer; its value lies in `bytes`.
struct ReplyBuffer {
  uint8_t bytes[kReplyCapacity];
  int32_t received;
  ReplyJudgement judgement{ReplyVerdict::NotOurs, {0, nullptr, 0}};
};
