// Platform step: resolve an IPv4 address to its hardware address by ARP,
// with the calling convention of IP Helper's SendARP; what went wrong comes
// back as a kind, the platform's own codes stay in the platform files.
#pragma once

#include <cstdint>

enum class ArpResult {
  Answered,          // the buffer holds the answer
  NoAnswer,          // asked, nobody answered (or not on an attached subnet)
  InvalidParameter,  // an argument the platform refused
  BufferTooSmall,    // *length too small for the hardware address
  NotPermitted,      // the platform refused to ask
  Failed,            // any other local failure
};

// Fills up to *length bytes of `hardwareAddress` (at least 8 bytes of room)
// and sets *length to the count filled. `source` 0 lets the platform choose.
ArpResult SendArp(uint32_t destination, uint32_t source, uint8_t* hardwareAddress,
                  uint32_t* length);
