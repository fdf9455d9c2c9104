// The crypto steps over Windows CNG. bcrypt.dll is loaded by StartCrypto,
// not imported, so a module that never runs SNMPv3 loads where CNG is
// missing, and its import table is the same as without SNMPv3.
#include "snmp_query/crypto.h"

#include <windows.h>
#include <bcrypt.h>

namespace {

struct CngCalls {
  decltype(&BCryptOpenAlgorithmProvider) open;
  decltype(&BCryptCloseAlgorithmProvider) close;
  decltype(&BCryptSetProperty) setProperty;
  decltype(&BCryptCreateHash) createHash;
  decltype(&BCryptHashData) hashData;
  decltype(&BCryptFinishHash) finishHash;
  decltype(&BCryptDestroyHash) destroyHash;
  decltype(&BCryptGenerateSymmetricKey) generateKey;
  decltype(&BCryptEncrypt) encrypt;
  decltype(&BCryptDecrypt) decrypt;
  decltype(&BCryptDestroyKey) destroyKey;
};

constexpr int kDigestKinds = 6;
// CNG has no SHA-224: its slot stays empty and its calls fail.
const wchar_t* const kDigestNames[kDigestKinds] = {
    BCRYPT_MD5_ALGORITHM,    BCRYPT_SHA1_ALGORITHM,   nullptr,
    BCRYPT_SHA256_ALGORITHM, BCRYPT_SHA384_ALGORITHM, BCRYPT_SHA512_ALGORITHM};

// Written by StartCrypto and StopCrypto only (Init and Finalize, which no
// Scan overlaps); the handles themselves may be used by several threads.
struct CngState {
  HMODULE library;
  CngCalls calls;
  BCRYPT_ALG_HANDLE digests[kDigestKinds];
  BCRYPT_ALG_HANDLE hmacs[kDigestKinds];
  BCRYPT_ALG_HANDLE aes;     // CFB
  BCRYPT_ALG_HANDLE aesEcb;  // single blocks, where CFB's 128-bit feedback is refused
  BCRYPT_ALG_HANDLE des;     // CBC: DES, or else three-key DES with one key thrice
  bool desIsTriple;
};
CngState cng{};

template <typename Call>
bool Find(Call* call, const char* name) {
  *call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(cng.library, name)));
  return *call != nullptr;
}

BCRYPT_ALG_HANDLE OpenProvider(const wchar_t* name, ULONG flags) {
  BCRYPT_ALG_HANDLE handle = nullptr;
  if (name == nullptr || cng.calls.open(&handle, name, nullptr, flags) != 0) return nullptr;
  return handle;
}

BCRYPT_ALG_HANDLE OpenCipher(const wchar_t* name, const wchar_t* mode, std::size_t modeSize) {
  BCRYPT_ALG_HANDLE handle = OpenProvider(name, 0);
  if (handle == nullptr) return nullptr;
  if (cng.calls.setProperty(handle, BCRYPT_CHAINING_MODE,
                            reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(mode)),
                            static_cast<ULONG>(modeSize), 0) != 0) {
    cng.calls.close(handle, 0);
    return nullptr;
  }
  return handle;
}

void CloseProvider(BCRYPT_ALG_HANDLE& handle) {
  if (handle != nullptr) cng.calls.close(handle, 0);
  handle = nullptr;
}

int Index(DigestKind kind) { return static_cast<int>(kind); }

// AES-CFB128 as SP 800-38A defines it, from CNG's single-block AES, for a
// CNG (Wine's) that refuses 128-bit feedback: each block of output is the
// input XOR the encryption of the previous ciphertext block.
bool CfbFromBlocks(CipherDirection direction, const uint8_t* key, std::size_t keyLength,
                   const uint8_t* iv, const uint8_t* in, std::size_t length, uint8_t* out) {
  if (cng.aesEcb == nullptr) return false;
  BCRYPT_KEY_HANDLE handle = nullptr;
  if (cng.calls.generateKey(cng.aesEcb, &handle, nullptr, 0, const_cast<PUCHAR>(key),
                            static_cast<ULONG>(keyLength), 0) != 0)
    return false;
  uint8_t feedback[16];
  uint8_t stream[16];
  for (int i = 0; i < 16; ++i) feedback[i] = iv[i];
  bool done = true;
  for (std::size_t at = 0; at < length && done; at += 16) {
    ULONG written = 0;
    done = cng.calls.encrypt(handle, feedback, 16, nullptr, nullptr, 0, stream, 16, &written, 0) ==
               0 &&
           written == 16;
    const std::size_t part = length - at < 16 ? length - at : 16;
    for (std::size_t i = 0; i < part && done; ++i) {
      out[at + i] = static_cast<uint8_t>(in[at + i] ^ stream[i]);
      feedback[i] = direction == CipherDirection::Encrypt ? out[at + i] : in[at + i];
    }
  }
  cng.calls.destroyKey(handle);
  return done;
}

// Runs one cipher call over whole blocks. CFB is a stream: a part block is
// padded with zeros and only its own bytes kept.
bool RunCipher(BCRYPT_ALG_HANDLE algorithm, bool cfb128, CipherDirection direction,
               const uint8_t* key, std::size_t keyLength, const uint8_t* iv, std::size_t block,
               const uint8_t* in, std::size_t length, uint8_t* out) {
  if (length > 4096) return false;
  // No CFB provider at all: the single-block one may still be there.
  if (algorithm == nullptr)
    return cfb128 && CfbFromBlocks(direction, key, keyLength, iv, in, length, out);
  BCRYPT_KEY_HANDLE handle = nullptr;
  if (cng.calls.generateKey(algorithm, &handle, nullptr, 0, const_cast<PUCHAR>(key),
                            static_cast<ULONG>(keyLength), 0) != 0)
    return false;
  DWORD feedback = static_cast<DWORD>(block);
  if (cfb128 &&
      cng.calls.setProperty(handle, BCRYPT_MESSAGE_BLOCK_LENGTH,
                            reinterpret_cast<PUCHAR>(&feedback), sizeof feedback, 0) != 0) {
    cng.calls.destroyKey(handle);
    return CfbFromBlocks(direction, key, keyLength, iv, in, length, out);
  }
  bool done = true;
  uint8_t chain[16];
  uint8_t padded[4096 + 16] = {};
  uint8_t result[4096 + 16];
  const std::size_t whole = (length + block - 1) / block * block;
  for (std::size_t i = 0; i < block; ++i) chain[i] = iv[i];
  for (std::size_t i = 0; i < length; ++i) padded[i] = in[i];
  ULONG written = 0;
  if (done) {
    const NTSTATUS status = direction == CipherDirection::Encrypt
                                ? cng.calls.encrypt(handle, padded, static_cast<ULONG>(whole),
                                                    nullptr, chain, static_cast<ULONG>(block),
                                                    result, static_cast<ULONG>(whole), &written, 0)
                                : cng.calls.decrypt(handle, padded, static_cast<ULONG>(whole),
                                                    nullptr, chain, static_cast<ULONG>(block),
                                                    result, static_cast<ULONG>(whole), &written, 0);
    done = status == 0 && written == whole;
  }
  cng.calls.destroyKey(handle);
  if (!done) return false;
  for (std::size_t i = 0; i < length; ++i) out[i] = result[i];
  return true;
}

}  // namespace

bool StartCrypto() {
  if (cng.library != nullptr) return true;
  cng.library = LoadLibraryA("bcrypt.dll");
  if (cng.library == nullptr) return false;
  CngCalls& c = cng.calls;
  const bool found =
      Find(&c.open, "BCryptOpenAlgorithmProvider") &&
      Find(&c.close, "BCryptCloseAlgorithmProvider") && Find(&c.setProperty, "BCryptSetProperty") &&
      Find(&c.createHash, "BCryptCreateHash") && Find(&c.hashData, "BCryptHashData") &&
      Find(&c.finishHash, "BCryptFinishHash") && Find(&c.destroyHash, "BCryptDestroyHash") &&
      Find(&c.generateKey, "BCryptGenerateSymmetricKey") && Find(&c.encrypt, "BCryptEncrypt") &&
      Find(&c.decrypt, "BCryptDecrypt") && Find(&c.destroyKey, "BCryptDestroyKey");
  if (!found) {
    FreeLibrary(cng.library);
    cng = CngState{};
    return false;
  }
  for (int i = 0; i < kDigestKinds; ++i) {
    cng.digests[i] = OpenProvider(kDigestNames[i], 0);
    cng.hmacs[i] = OpenProvider(kDigestNames[i], BCRYPT_ALG_HANDLE_HMAC_FLAG);
  }
  cng.aes = OpenCipher(BCRYPT_AES_ALGORITHM, BCRYPT_CHAIN_MODE_CFB, sizeof BCRYPT_CHAIN_MODE_CFB);
  cng.aesEcb =
      OpenCipher(BCRYPT_AES_ALGORITHM, BCRYPT_CHAIN_MODE_ECB, sizeof BCRYPT_CHAIN_MODE_ECB);
  cng.des = OpenCipher(BCRYPT_DES_ALGORITHM, BCRYPT_CHAIN_MODE_CBC, sizeof BCRYPT_CHAIN_MODE_CBC);
  if (cng.des == nullptr) {
    // Three-key DES with the same key thrice is DES itself.
    cng.des =
        OpenCipher(BCRYPT_3DES_ALGORITHM, BCRYPT_CHAIN_MODE_CBC, sizeof BCRYPT_CHAIN_MODE_CBC);
    cng.desIsTriple = cng.des != nullptr;
  }
  return true;
}

void StopCrypto() {
  if (cng.library == nullptr) return;
  for (int i = 0; i < kDigestKinds; ++i) {
    CloseProvider(cng.digests[i]);
    CloseProvider(cng.hmacs[i]);
  }
  CloseProvider(cng.aes);
  CloseProvider(cng.aesEcb);
  CloseProvider(cng.des);
  FreeLibrary(cng.library);
  cng = CngState{};
}

bool DigestBegin(DigestKind kind, DigestStream* stream) {
  BCRYPT_ALG_HANDLE algorithm = cng.library == nullptr ? nullptr : cng.digests[Index(kind)];
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (algorithm == nullptr ||
      cng.calls.createHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) != 0)
    return false;
  stream->state = hash;
  stream->kind = kind;
  return true;
}

bool DigestAdd(DigestStream* stream, const uint8_t* bytes, std::size_t length) {
  return stream->state != nullptr && cng.calls.hashData(stream->state, const_cast<PUCHAR>(bytes),
                                                        static_cast<ULONG>(length), 0) == 0;
}

bool DigestEnd(DigestStream* stream, uint8_t* out) {
  if (stream->state == nullptr) return false;
  const bool done = cng.calls.finishHash(stream->state, out,
                                         static_cast<ULONG>(DigestSize(stream->kind)), 0) == 0;
  cng.calls.destroyHash(stream->state);
  stream->state = nullptr;
  return done;
}

bool Hmac(DigestKind kind, const uint8_t* key, std::size_t keyLength, const uint8_t* data,
          std::size_t length, uint8_t* out) {
  BCRYPT_ALG_HANDLE algorithm = cng.library == nullptr ? nullptr : cng.hmacs[Index(kind)];
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (algorithm == nullptr ||
      cng.calls.createHash(algorithm, &hash, nullptr, 0, const_cast<PUCHAR>(key),
                           static_cast<ULONG>(keyLength), 0) != 0)
    return false;
  const bool done =
      cng.calls.hashData(hash, const_cast<PUCHAR>(data), static_cast<ULONG>(length), 0) == 0 &&
      cng.calls.finishHash(hash, out, static_cast<ULONG>(DigestSize(kind)), 0) == 0;
  cng.calls.destroyHash(hash);
  return done;
}

bool AesCfb128(CipherDirection direction, const uint8_t* key, std::size_t keyLength,
               const uint8_t* iv, const uint8_t* in, std::size_t length, uint8_t* out) {
  if (keyLength != 16 && keyLength != 24 && keyLength != 32) return false;
  return RunCipher(cng.library == nullptr ? nullptr : cng.aes, true, direction, key, keyLength, iv,
                   16, in, length, out);
}

bool DesCbc(CipherDirection direction, const uint8_t* key, const uint8_t* iv, const uint8_t* in,
            std::size_t length, uint8_t* out) {
  if (length % 8 != 0) return false;
  uint8_t thrice[24];
  for (int i = 0; i < 24; ++i) thrice[i] = key[i % 8];
  return RunCipher(cng.library == nullptr ? nullptr : cng.des, false, direction,
                   cng.desIsTriple ? thrice : key, cng.desIsTriple ? 24 : 8, iv, 8, in, length,
                   out);
}
