// The probes' cookie: a number only this run can tie to an address, carried
// by the echo payload and the SYN's sequence number and checked in answers.
#pragma once

#include <cstdint>

// The cookie of `address` under the run's `secret`.
uint32_t ProbeCookie(uint32_t address, uint32_t secret);
