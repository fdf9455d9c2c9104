// Platform steps of the channel for SNMPv3 failure records: what kind of
// thing the descriptor in PROBE_SNMP_FAILURE_FD is, and one record written
// whole to it, for the host's count.
#pragma once

#include <cstddef>
#include <cstdint>

// What a named descriptor turned out to be. Only a File never blocks a
// write and never raises SIGPIPE; a terminal, pipe, FIFO, socket or device
// is Other.
enum class FailureChannelKind : uint8_t { Missing, File, Other };

FailureChannelKind KindOfFailureChannel(int32_t channel);

// One write, whatever it manages: a record lost is no reason to hold up a
// Scan.
void WriteFailureRecord(int32_t channel, const uint8_t* record, std::size_t length);
