// The identifiers of a scan's messages (SNMPv3 msgIDs and request-ids, the
// request-ids of v1 and v2c), drawn once per exchange, unique across
// concurrent Scans.
#pragma once

#include <cstdint>

// Init. `counting` (some setting is set): the identifiers start at a point
// drawn from the platform's random source and count up from it. Otherwise
// every one is the default request's, kRequestId, so that a scan with
// nothing set sends the default request's bytes.
void StartRequestIds(bool counting);

// A point to start counting from, drawn from the platform's random source
// (the clock when that fails, so that runs at least differ).
uint32_t RandomStartingPoint();

// The next identifier: a positive INTEGER below 2^30, never 0, each
// different from the last 2^30 drawn.
uint32_t NextRequestId();

// A block of `count` identifiers for the attempts of one exchange, and its
// first: the request-id of every attempt, and the first attempt's msgID.
uint32_t ReserveRequestIds(int32_t count);

// The msgID of attempt `attempt` (0 for the first) of the exchange whose
// block starts at `first`: each attempt a new one from the block, so that no
// msgID is ever sent twice.
uint32_t AttemptMessageId(uint32_t first, int32_t attempt);
