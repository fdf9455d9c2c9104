// The SNMP version and the SNMPv3 user-based security settings, read from
// the texts of their environment variables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/snmp_settings.h"

constexpr const char* kVersionVariable = SettingRow(SettingVariable::Version).name;
constexpr const char* kUserVariable = SettingRow(SettingVariable::User).name;
constexpr const char* kAuthProtocolVariable = SettingRow(SettingVariable::AuthProtocol).name;
constexpr const char* kAuthPasswordVariable = SettingRow(SettingVariable::AuthPassword).name;
constexpr const char* kPrivProtocolVariable = SettingRow(SettingVariable::PrivProtocol).name;
constexpr const char* kPrivPasswordVariable = SettingRow(SettingVariable::PrivPassword).name;

enum class SnmpVersion : uint8_t { V1, V2c, V3 };
enum class AuthProtocol : uint8_t { None, Md5, Sha1, Sha224, Sha256, Sha384, Sha512 };
enum class PrivProtocol : uint8_t { None, Des, Aes128, Aes192, Aes256 };

// A user name is 1 to 32 bytes; a password 8 to 255.
constexpr std::size_t kMostUserName = 32;
constexpr std::size_t kLeastPassword = 8;
constexpr std::size_t kMostPassword = 255;

struct SnmpSecurity {
  SnmpVersion version;
  char user[kMostUserName];
  std::size_t userLength;
  AuthProtocol auth;
  char authPassword[kMostPassword];
  std::size_t authPasswordLength;
  PrivProtocol priv;
  char privPassword[kMostPassword];
  std::size_t privPasswordLength;
};

// Version 1, no user: the exchange of a scan with nothing set.
constexpr SnmpSecurity kDefaultSnmpSecurity{SnmpVersion::V1,    {}, 0, AuthProtocol::None, {}, 0,
                                            PrivProtocol::None, {}, 0};

// The six variables as the platform handed them.
struct SecurityTexts {
  SettingText version;
  SettingText user;
  SettingText authProtocol;
  SettingText authPassword;
  SettingText privProtocol;
  SettingText privPassword;
};

// Which setting was refused, so the host can name its option.
enum class SecurityProblem : uint8_t {
  None,
  Version,       // not 1, 2c or 3
  User,          // missing for version 3, longer than 32 bytes, or given below version 3
  AuthProtocol,  // unknown, or missing beside a password
  AuthPassword,  // under 8 or over 255 bytes, or missing beside a protocol
  PrivProtocol,  // unknown, missing beside a password, or given without authentication
  PrivPassword,  // under 8 or over 255 bytes, or missing beside a protocol
};

// The version a set variable names: "1", "2c" or "3" (any letter case);
// false for anything else. Unset: version 1.
bool ParseSnmpVersion(const SettingText& text, SnmpVersion& version);

// Builds the security from the six variables. The level follows from what is
// given: a user alone is noAuthNoPriv, with authentication authNoPriv, with
// privacy too authPriv. Protocol names are taken in any letter case. Any
// refusal leaves `security` as it was.
SecurityProblem ParseSnmpSecurity(const SecurityTexts& texts, SnmpSecurity& security);
