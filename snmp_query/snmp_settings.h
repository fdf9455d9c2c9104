// The SNMP settings a user may change for a scan (community, wait, retries,
// port), read from the texts of their environment variables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/community_request.h"
#include "snmp_query/setting_variables.h"

// The variables' names; each is optional.
constexpr const char* kCommunityVariable = SettingRow(SettingVariable::Community).name;
constexpr const char* kWaitVariable = SettingRow(SettingVariable::Wait).name;
constexpr const char* kRetriesVariable = SettingRow(SettingVariable::Retries).name;
constexpr const char* kPortVariable = SettingRow(SettingVariable::Port).name;

constexpr int32_t kDefaultWaitMilliseconds = 10000;
constexpr int32_t kMostWaitMilliseconds = 60000;
constexpr int32_t kMostRetries = 10;

struct SnmpSettings {
  char community[kMostCommunity];
  std::size_t communityLength;
  int32_t waitMilliseconds;  // per datagram sent
  int32_t retries;           // datagrams sent after the first
};

// "varnek", one wait of 10 s, no retry.
constexpr SnmpSettings kDefaultSnmpSettings{
    {'v', 'a', 'r', 'n', 'e', 'k'}, 6, kDefaultWaitMilliseconds, 0};

// One variable as the platform handed it: `set` false when it is absent.
struct SettingText {
  bool set;
  const char* text;
  std::size_t length;
};

// Builds the settings from the three variables. Unset ones keep their
// defaults. The community: 1 to 255 bytes, taken as they are. The wait:
// seconds, decimal digits with at most three after a '.', above 0 and at
// most 60. The retries: a whole number 0 to 10. Any bad value refuses all
// of them: false, and `settings` is left as it was.
bool ParseSnmpSettings(const SettingText& community, const SettingText& wait,
                       const SettingText& retries, SnmpSettings& settings);

// The agents' UDP port: a whole number 1 to 65535 in decimal digits. Unset
// keeps `port`; a bad value gives false and leaves `port` as it was.
bool ParseSnmpPort(const SettingText& text, uint16_t& port);

// Digits only, at most `most`, into `value`; false for anything else
// (nothing, a sign, a blank, a larger number).
bool ParseBoundedDecimal(const char* text, std::size_t length, int32_t most, int32_t& value);
