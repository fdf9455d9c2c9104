// ParseSnmpSecurity: every text checked before any setting is taken.
#include "snmp_query/snmp_security.h"

#include <cstring>

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(const SettingText& text, const char* name) {
  const std::size_t length = std::strlen(name);
  if (text.text == nullptr || text.length != length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (Upper(text.text[i]) != name[i]) return false;
  return true;
}

template <typename Protocol>
struct ProtocolName {
  const char* name;
  Protocol protocol;
};

constexpr ProtocolName<AuthProtocol> kAuthNames[] = {
    {"MD5", AuthProtocol::Md5},        {"SHA", AuthProtocol::Sha1},
    {"SHA-1", AuthProtocol::Sha1},     {"SHA-224", AuthProtocol::Sha224},
    {"SHA-256", AuthProtocol::Sha256}, {"SHA-384", AuthProtocol::Sha384},
    {"SHA-512", AuthProtocol::Sha512},
};
constexpr ProtocolName<PrivProtocol> kPrivNames[] = {
    {"DES", PrivProtocol::Des},        {"AES", PrivProtocol::Aes128},
    {"AES-128", PrivProtocol::Aes128}, {"AES-192", PrivProtocol::Aes192},
    {"AES-256", PrivProtocol::Aes256},
};

template <typename Protocol, std::size_t Count>
bool FindProtocol(const SettingText& text, const ProtocolName<Protocol> (&names)[Count],
                  Protocol& protocol) {
  for (const auto& each : names)
    if (SameName(text, each.name)) {
      protocol = each.protocol;
      return true;
    }
  return false;
}

bool TakePassword(const SettingText& text, char* out, std::size_t& length) {
  if (text.text == nullptr || text.length < kLeastPassword || text.length > kMostPassword)
    return false;
  std::memcpy(out, text.text, text.length);
  length = text.length;
  return true;
}

}  // namespace

bool ParseSnmpVersion(const SettingText& text, SnmpVersion& version) {
  if (!text.set)
    version = SnmpVersion::V1;
  else if (SameName(text, "1"))
    version = SnmpVersion::V1;
  else if (SameName(text, "2C"))
    version = SnmpVersion::V2c;
  else if (SameName(text, "3"))
    version = SnmpVersion::V3;
  else
    return false;
  return true;
}

SecurityProblem ParseSnmpSecurity(const SecurityTexts& texts, SnmpSecurity& security) {
  SnmpSecurity parsed = kDefaultSnmpSecurity;
  if (!ParseSnmpVersion(texts.version, parsed.version)) return SecurityProblem::Version;
  const bool v3 = parsed.version == SnmpVersion::V3;
  // Security settings below version 3 would be silently unused: the user
  // would believe the scan authenticated when it sent a community.
  if (!v3) {
    if (texts.user.set) return SecurityProblem::User;
    if (texts.authProtocol.set) return SecurityProblem::AuthProtocol;
    if (texts.authPassword.set) return SecurityProblem::AuthPassword;
    if (texts.privProtocol.set) return SecurityProblem::PrivProtocol;
    if (texts.privPassword.set) return SecurityProblem::PrivPassword;
    security = parsed;
    return SecurityProblem::None;
  }
  if (!texts.user.set || texts.user.text == nullptr || texts.user.length == 0 ||
      texts.user.length > kMostUserName)
    return SecurityProblem::User;
  std::memcpy(parsed.user, texts.user.text, texts.user.length);
  parsed.userLength = texts.user.length;

  if (texts.authProtocol.set && !FindProtocol(texts.authProtocol, kAuthNames, parsed.auth))
    return SecurityProblem::AuthProtocol;
  if (texts.authPassword.set &&
      !TakePassword(texts.authPassword, parsed.authPassword, parsed.authPasswordLength))
    return SecurityProblem::AuthPassword;
  if (texts.authProtocol.set != texts.authPassword.set)
    return texts.authProtocol.set ? SecurityProblem::AuthPassword : SecurityProblem::AuthProtocol;

  if (texts.privProtocol.set && !FindProtocol(texts.privProtocol, kPrivNames, parsed.priv))
    return SecurityProblem::PrivProtocol;
  if (texts.privPassword.set &&
      !TakePassword(texts.privPassword, parsed.privPassword, parsed.privPasswordLength))
    return SecurityProblem::PrivPassword;
  if (texts.privProtocol.set != texts.privPassword.set)
    return texts.privProtocol.set ? SecurityProblem::PrivPassword : SecurityProblem::PrivProtocol;
  // Privacy keys come from the authentication hash: no privacy without it.
  if (parsed.priv != PrivProtocol::None && parsed.auth == AuthProtocol::None)
    return SecurityProblem::PrivProtocol;
  security = parsed;
  return SecurityProblem::None;
}
