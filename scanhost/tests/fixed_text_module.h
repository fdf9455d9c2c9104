// What the test modules with fixed texts (column_module.cpp,
// markup_module.cpp) share: every export but Scan, defined once in
// fixed_text_module.cpp, and the octets of the address Scan gets.
#pragma once

#include <cstdint>
#include <cstring>

#include "plugin_api/plugin_identity.h"

// The module's texts for Info; each module defines it.
const PluginIdentity& ModuleIdentity();

struct Octets {
  unsigned char at[4];  // the last octet last: the address comes in network order
};
inline Octets OctetsOf(uint32_t address) {
  Octets octets{};
  std::memcpy(octets.at, &address, sizeof octets.at);
  return octets;
}
