// ReadSettingVariable with getenv.
#include "snmp_query/setting_variable.h"

#include <cstdlib>
#include <cstring>

SettingText ReadSettingVariable(const char* name, char* buffer, std::size_t capacity) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {false, nullptr, 0};
  const std::size_t length = std::strlen(value);
  if (length >= capacity) return {true, nullptr, length};
  std::memcpy(buffer, value, length + 1);
  return {true, buffer, length};
}
