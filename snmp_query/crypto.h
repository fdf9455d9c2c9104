// Platform step: the digests, HMACs and ciphers of SNMPv3's user-based
// security, taken from the platform's own library (libcrypto, Windows CNG).
// Nothing here is SNMP: the keys and the messages are made above it.
#pragma once

#include <cstddef>
#include <cstdint>

enum class DigestKind : uint8_t { Md5, Sha1, Sha224, Sha256, Sha384, Sha512 };

constexpr std::size_t kMostDigestSize = 64;

constexpr std::size_t DigestSize(DigestKind kind) {
  switch (kind) {
    case DigestKind::Md5:
      return 16;
    case DigestKind::Sha1:
      return 20;
    case DigestKind::Sha224:
      return 28;
    case DigestKind::Sha256:
      return 32;
    case DigestKind::Sha384:
      return 48;
    case DigestKind::Sha512:
      return 64;
  }
  return 0;
}

// Loads what the other calls need (on Windows, bcrypt.dll and its
// algorithm providers). False when the platform lacks it; then every call
// below fails. Called at Init only when SNMPv3 is asked; StopCrypto at Finalize.
bool StartCrypto();
void StopCrypto();

// A digest fed in pieces: Begin, any number of Adds, End (which always
// releases what Begin took). For the 1 MiB of password-to-key.
struct DigestStream {
  void* state = nullptr;
  DigestKind kind = DigestKind::Md5;
};
bool DigestBegin(DigestKind kind, DigestStream* stream);
bool DigestAdd(DigestStream* stream, const uint8_t* bytes, std::size_t length);
// Writes DigestSize(kind) bytes to `out`.
bool DigestEnd(DigestStream* stream, uint8_t* out);

// HMAC of `data` with `key`: DigestSize(kind) bytes written to `out`.
bool Hmac(DigestKind kind, const uint8_t* key, std::size_t keyLength, const uint8_t* data,
          std::size_t length, uint8_t* out);

enum class CipherDirection : uint8_t { Encrypt, Decrypt };

// AES in CFB mode with 128-bit feedback, a key of 16, 24 or 32 bytes and a
// 16-byte IV; any length. `out` may not overlap `in`.
bool AesCfb128(CipherDirection direction, const uint8_t* key, std::size_t keyLength,
               const uint8_t* iv, const uint8_t* in, std::size_t length, uint8_t* out);

// DES in CBC mode, an 8-byte key and IV; `length` a multiple of 8, no padding.
bool DesCbc(CipherDirection direction, const uint8_t* key, const uint8_t* iv, const uint8_t* in,
            std::size_t length, uint8_t* out);
