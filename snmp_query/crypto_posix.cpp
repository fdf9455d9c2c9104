// The crypto steps over OpenSSL's libcrypto.
#include "snmp_query/crypto.h"

// Single DES lives only in the legacy provider of libcrypto 3; its
// low-level calls, though deprecated, need no provider loaded into the
// host's process.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

const EVP_MD* Md(DigestKind kind) {
  switch (kind) {
    case DigestKind::Md5:
      return EVP_md5();
    case DigestKind::Sha1:
      return EVP_sha1();
    case DigestKind::Sha224:
      return EVP_sha224();
    case DigestKind::Sha256:
      return EVP_sha256();
    case DigestKind::Sha384:
      return EVP_sha384();
    case DigestKind::Sha512:
      return EVP_sha512();
  }
  return nullptr;
}

const EVP_CIPHER* AesCipher(std::size_t keyLength) {
  switch (keyLength) {
    case 16:
      return EVP_aes_128_cfb128();
    case 24:
      return EVP_aes_192_cfb128();
    case 32:
      return EVP_aes_256_cfb128();
    default:
      return nullptr;
  }
}

}  // namespace

bool StartCrypto() { return true; }
void StopCrypto() {}

bool DigestBegin(DigestKind kind, DigestStream* stream) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (context == nullptr) return false;
  if (EVP_DigestInit_ex(context, Md(kind), nullptr) != 1) {
    EVP_MD_CTX_free(context);
    return false;
  }
  stream->state = context;
  stream->kind = kind;
  return true;
}

bool DigestAdd(DigestStream* stream, const uint8_t* bytes, std::size_t length) {
  return stream->state != nullptr &&
         EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(stream->state), bytes, length) == 1;
}

bool DigestEnd(DigestStream* stream, uint8_t* out) {
  auto* context = static_cast<EVP_MD_CTX*>(stream->state);
  if (context == nullptr) return false;
  unsigned int size = 0;
  const bool done =
      EVP_DigestFinal_ex(context, out, &size) == 1 && size == DigestSize(stream->kind);
  EVP_MD_CTX_free(context);
  stream->state = nullptr;
  return done;
}

bool Hmac(DigestKind kind, const uint8_t* key, std::size_t keyLength, const uint8_t* data,
          std::size_t length, uint8_t* out) {
  unsigned int size = 0;
  return HMAC(Md(kind), key, static_cast<int>(keyLength), data, length, out, &size) != nullptr &&
         size == DigestSize(kind);
}

bool AesCfb128(CipherDirection direction, const uint8_t* key, std::size_t keyLength,
               const uint8_t* iv, const uint8_t* in, std::size_t length, uint8_t* out) {
  const EVP_CIPHER* cipher = AesCipher(keyLength);
  if (cipher == nullptr || length > 0x7FFFFFFF) return false;
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  if (context == nullptr) return false;
  int written = 0;
  int last = 0;
  const bool done = EVP_CipherInit_ex(context, cipher, nullptr, key, iv,
                                      direction == CipherDirection::Encrypt ? 1 : 0) == 1 &&
                    EVP_CipherUpdate(context, out, &written, in, static_cast<int>(length)) == 1 &&
                    EVP_CipherFinal_ex(context, out + written, &last) == 1 &&
                    static_cast<std::size_t>(written) + static_cast<std::size_t>(last) == length;
  EVP_CIPHER_CTX_free(context);
  return done;
}

bool DesCbc(CipherDirection direction, const uint8_t* key, const uint8_t* iv, const uint8_t* in,
            std::size_t length, uint8_t* out) {
  if (length % 8 != 0 || length > 0x7FFFFFFF) return false;
  DES_cblock keyBlock;
  DES_cblock ivBlock;
  for (int i = 0; i < 8; ++i) {
    keyBlock[i] = key[i];
    ivBlock[i] = iv[i];
  }
  DES_key_schedule schedule;
  DES_set_key_unchecked(&keyBlock, &schedule);
  DES_ncbc_encrypt(in, out, static_cast<long>(length), &schedule, &ivBlock,
                   direction == CipherDirection::Encrypt ? DES_ENCRYPT : DES_DECRYPT);
  return true;
}
