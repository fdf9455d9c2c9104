// Reads the host names out of a DNS reply to a reverse (PTR) question,
// believing only what answers that question.
#pragma once

#include <cstddef>
#include <cstdint>

// Longest name in presentation form (253 characters) and its NUL, with room.
constexpr std::size_t kHostNameText = 256;

// The reverse question for `address` (in_addr form): "D.C.B.A.in-addr.arpa".
// `out` must hold at least 30 bytes.
void ReverseQueryName(uint32_t address, char* out, std::size_t outSize);

// Called once per accepted name, in the answer's order; `name` is a
// NUL-terminated host name of letters, digits, '-', '_' and dots.
using PtrNameSink = void (*)(const char* name, void* context);

// Walks `length` bytes of a DNS reply. It must be a reply to the one question
// `address`'s reverse name, PTR, class IN. Answer records count only when
// their owner is the question's name (or, after a CNAME owned by it, that
// CNAME's target; at most kMostCnameHops) and their class IN and type PTR.
// Names that are not valid host names are dropped. A message that cannot be
// walked in full gives no names at all. Returns how many names were given.
constexpr int kMostCnameHops = 8;
int ReadPtrAnswer(const uint8_t* message, std::size_t length, uint32_t address, PtrNameSink sink,
                  void* context);
