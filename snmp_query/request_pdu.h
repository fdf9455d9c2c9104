// The PDU of every request, in a community message and in a scoped PDU alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/ber_writer.h"

// The GetNextRequest's size with a one-byte request-id: 2 for its header,
// 3 x 3 for request-id, error-status and error-index, 15 for the bindings.
constexpr std::size_t kGetNextPduSize = 26;

// Writes a GetNextRequest for 1.3.6.1.2.1.1.<systemArc> with a NULL value,
// or (`discovery`) a GetRequest without bindings; error-status and
// error-index 0.
void WriteRequestPdu(BerWriter& writer, uint32_t requestId, bool discovery, uint8_t systemArc);
