// SNMPv3 user-based security keys: a password made into a key, and that key
// localised to one agent's engine, over the platform's digests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/crypto.h"
#include "snmp_query/snmp_security.h"

constexpr std::size_t kMostEngineId = 32;
// A privacy key extended to twice the longest digest covers AES-256 for every hash.
constexpr std::size_t kMostKeySize = 2 * kMostDigestSize;

constexpr DigestKind DigestOf(AuthProtocol protocol) {
  switch (protocol) {
    case AuthProtocol::Sha1:
      return DigestKind::Sha1;
    case AuthProtocol::Sha224:
      return DigestKind::Sha224;
    case AuthProtocol::Sha256:
      return DigestKind::Sha256;
    case AuthProtocol::Sha384:
      return DigestKind::Sha384;
    case AuthProtocol::Sha512:
      return DigestKind::Sha512;
    case AuthProtocol::Md5:
    case AuthProtocol::None:
      break;
  }
  return DigestKind::Md5;
}

// The bytes of msgAuthenticationParameters: the HMAC truncated as the
// protocol says (12 for MD5 and SHA-1, then 16, 24, 32, 48).
constexpr std::size_t AuthParamsSize(AuthProtocol protocol) {
  switch (protocol) {
    case AuthProtocol::None:
      return 0;
    case AuthProtocol::Md5:
    case AuthProtocol::Sha1:
      return 12;
    case AuthProtocol::Sha224:
      return 16;
    case AuthProtocol::Sha256:
      return 24;
    case AuthProtocol::Sha384:
      return 32;
    case AuthProtocol::Sha512:
      return 48;
  }
  return 0;
}

// The key each privacy protocol encrypts with.
constexpr std::size_t PrivKeySize(PrivProtocol protocol) {
  switch (protocol) {
    case PrivProtocol::None:
      return 0;
    case PrivProtocol::Des:
      return 16;  // the DES key, then the pre-IV
    case PrivProtocol::Aes128:
      return 16;
    case PrivProtocol::Aes192:
      return 24;
    case PrivProtocol::Aes256:
      return 32;
  }
  return 0;
}

// Ku: the digest of 1 MiB of the password repeated. DigestSize(kind) bytes.
bool PasswordToKey(DigestKind kind, const char* password, std::size_t length, uint8_t* key);

// Kul = H(Ku | engineID | Ku). DigestSize(kind) bytes.
bool LocalizeKey(DigestKind kind, const uint8_t* key, const uint8_t* engineId,
                 std::size_t engineIdLength, uint8_t* localized);

// A localised privacy key as long as `protocol` needs: where the digest is
// shorter (AES-192 and AES-256 over short hashes) it is extended with the
// digest of itself, as net-snmp's "AES-192"/"AES-256" do. `key` holds
// kMostKeySize bytes.
bool LocalizePrivKey(DigestKind kind, PrivProtocol protocol, const uint8_t* privKu,
                     const uint8_t* engineId, std::size_t engineIdLength, uint8_t* key);
