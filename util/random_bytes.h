// Platform step: bytes from the platform's random source, for the points
// where a scan's message identifiers start and for discovery's keys.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills `out` with `length` random bytes. False when the source failed.
bool RandomBytes(uint8_t* out, std::size_t length);
