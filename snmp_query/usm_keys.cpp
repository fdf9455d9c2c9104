// PasswordToKey and the localisations: the key algorithms of SNMPv3's
// user-based security model, in terms of the platform's digest.
#include "snmp_query/usm_keys.h"

#include <cstring>

namespace {

constexpr std::size_t kPasswordStretch = 1048576;
constexpr std::size_t kChunk = 64;

}  // namespace

bool PasswordToKey(DigestKind kind, const char* password, std::size_t length, uint8_t* key) {
  if (password == nullptr || length == 0) return false;
  DigestStream stream;
  if (!DigestBegin(kind, &stream)) return false;
  uint8_t chunk[kChunk];
  std::size_t index = 0;
  bool fed = true;
  for (std::size_t count = 0; count < kPasswordStretch && fed; count += kChunk) {
    for (std::size_t i = 0; i < kChunk; ++i)
      chunk[i] = static_cast<uint8_t>(password[index++ % length]);
    fed = DigestAdd(&stream, chunk, kChunk);
  }
  const bool done = DigestEnd(&stream, key) && fed;
  std::memset(chunk, 0, sizeof chunk);
  return done;
}

bool LocalizeKey(DigestKind kind, const uint8_t* key, const uint8_t* engineId,
                 std::size_t engineIdLength, uint8_t* localized) {
  const std::size_t size = DigestSize(kind);
  DigestStream stream;
  if (!DigestBegin(kind, &stream)) return false;
  const bool fed = DigestAdd(&stream, key, size) && DigestAdd(&stream, engineId, engineIdLength) &&
                   DigestAdd(&stream, key, size);
  return DigestEnd(&stream, localized) && fed;
}

bool LocalizePrivKey(DigestKind kind, PrivProtocol protocol, const uint8_t* privKu,
                     const uint8_t* engineId, std::size_t engineIdLength, uint8_t* key) {
  const std::size_t size = DigestSize(kind);
  if (!LocalizeKey(kind, privKu, engineId, engineIdLength, key)) return false;
  // One digest more always suffices: the shortest (16) doubled covers 32.
  if (PrivKeySize(protocol) <= size) return true;
  DigestStream stream;
  if (!DigestBegin(kind, &stream)) return false;
  const bool fed = DigestAdd(&stream, key, size);
  return DigestEnd(&stream, key + size) && fed;
}
