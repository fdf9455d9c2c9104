// FormatHardwareAddress: "%02X:%02X:%02X:%02X:%02X:%02X"; IsHostHardwareAddress;
// WriteHardwareAddress.
#include "link_layer/format_hardware_address.h"

#include "plugin_api/column_text.h"

std::array<char, kHardwareTextLength + 1> FormatHardwareAddress(const uint8_t bytes[6]) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<char, kHardwareTextLength + 1> text{};
  std::size_t at = 0;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) text[at++] = ':';
    text[at++] = kDigits[bytes[i] >> 4];
    text[at++] = kDigits[bytes[i] & 0x0F];
  }
  return text;
}

bool IsHostHardwareAddress(const uint8_t bytes[6]) {
  if ((bytes[0] & 0x01) != 0) return false;
  for (int i = 0; i < 6; ++i)
    if (bytes[i] != 0) return true;
  return false;
}

bool WriteHardwareAddress(const uint8_t bytes[6], char* text, int32_t textSize) {
  if (!IsHostHardwareAddress(bytes)) return false;
  WriteText(text, textSize, FormatHardwareAddress(bytes).data());
  return true;
}
