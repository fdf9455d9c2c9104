// The published crypto vectors through Windows CNG, as the DLLs load it:
// RFC 3414 A.3 keys, RFC 2202/4231 HMACs, NIST CFB128 and FIPS 81 DES CBC.
#include <cstring>
#include <string>
#include <vector>

#include "snmp_query/crypto.h"
#include "snmp_query/usm_keys.h"
#include "tests/support/crypto_vectors.h"
#include "windows_test_host/host_cases.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Hex(const char* text) {
  Bytes bytes;
  for (std::size_t i = 0; text[i] != '\0' && text[i + 1] != '\0'; i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(text + i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace

void RunCryptoCases(CaseReport& report) {
  const bool started = StartCrypto();
  for (const KeyVector& row : kKeyVectors) {
    CaseCheck check(std::string("crypto: ") + row.name);
    Bytes ku(DigestSize(row.kind)), kul(DigestSize(row.kind));
    const Bytes engine = Hex(kKeyEngineId);
    check.Expect(started, "bcrypt.dll could not be loaded");
    check.Expect(PasswordToKey(row.kind, kKeyPassword, std::strlen(kKeyPassword), ku.data()) &&
                     ku == Hex(row.ku),
                 "Ku differs");
    check.Expect(LocalizeKey(row.kind, ku.data(), engine.data(), engine.size(), kul.data()) &&
                     kul == Hex(row.kul),
                 "Kul differs");
    report.Record(check);
  }
  for (const HmacVector& row : kHmacVectors) {
    // CNG has no SHA-224; the modules refuse it at Init on Windows.
    if (row.kind == DigestKind::Sha224) continue;
    CaseCheck check(std::string("crypto: ") + row.name);
    const Bytes key = Hex(row.key), data = Hex(row.data);
    Bytes mac(DigestSize(row.kind));
    check.Expect(Hmac(row.kind, key.data(), key.size(), data.data(), data.size(), mac.data()) &&
                     mac == Hex(row.mac),
                 "the HMAC differs or failed");
    report.Record(check);
  }
  for (const CipherVector& row : kCipherVectors) {
    CaseCheck check(std::string("crypto: ") + row.name);
    const Bytes key = Hex(row.key), iv = Hex(row.iv), plain = Hex(row.plain);
    Bytes out(plain.size()), back(plain.size());
    const bool ran = row.des ? DesCbc(CipherDirection::Encrypt, key.data(), iv.data(), plain.data(),
                                      plain.size(), out.data()) &&
                                   DesCbc(CipherDirection::Decrypt, key.data(), iv.data(),
                                          out.data(), out.size(), back.data())
                             : AesCfb128(CipherDirection::Encrypt, key.data(), key.size(),
                                         iv.data(), plain.data(), plain.size(), out.data()) &&
                                   AesCfb128(CipherDirection::Decrypt, key.data(), key.size(),
                                             iv.data(), out.data(), out.size(), back.data());
    check.Expect(ran, "the cipher call failed");
    check.Expect(out == Hex(row.cipher), "the ciphertext differs");
    check.Expect(back == plain, "decryption does not give the plaintext back");
    report.Record(check);
  }
  if (started) StopCrypto();
}
