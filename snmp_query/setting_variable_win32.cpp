// ReadSettingVariable with GetEnvironmentVariableA: the process environment,
// which the host scanner (or whoever started it) sets.
#include "snmp_query/setting_variable.h"

#include <windows.h>

SettingText ReadSettingVariable(const char* name, char* buffer, std::size_t capacity) {
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableA(name, buffer, static_cast<DWORD>(capacity));
  if (size == 0) {
    // 0 is both "not set" and "set to an empty text"; the error tells them apart.
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return {false, nullptr, 0};
    buffer[0] = '\0';
    return {true, buffer, 0};
  }
  // Too small a buffer: the size it would need, NUL included.
  if (size >= capacity) return {true, nullptr, size};
  return {true, buffer, size};
}
