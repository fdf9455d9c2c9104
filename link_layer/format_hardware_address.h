// FormatHardwareAddress: six bytes as the column shows them; whether six
// bytes can be a host's hardware address at all; and the column's text,
// which the ARP MAC module and a host that learned the address both write.
#pragma once

#include <array>
#include <cstdint>

constexpr std::size_t kHardwareTextLength = 17;  // "0A:1B:2C:3D:4E:5F"

// Six two-digit upper-case hexadecimal bytes separated by colons, NUL-ended.
std::array<char, kHardwareTextLength + 1> FormatHardwareAddress(const uint8_t bytes[6]);

// False for what no single host has: all zeros, and group addresses (the low
// bit of the first byte set), broadcast FF:FF:FF:FF:FF:FF among them.
bool IsHostHardwareAddress(const uint8_t bytes[6]);

// Writes the ARP MAC column's text for `bytes` over `text` (`textSize` bytes
// with the NUL); false, the text untouched, when no host has those bytes.
bool WriteHardwareAddress(const uint8_t bytes[6], char* text, int32_t textSize);
