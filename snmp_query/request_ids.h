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

// The next identifier: a positive INTEGER below 2^30, never 0, each
// different from the last 2^30 drawn.
uint32_t NextRequestId();
