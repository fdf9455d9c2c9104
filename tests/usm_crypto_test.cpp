// The platform's digests and ciphers and the SNMPv3 keys made with them,
// against the published vectors: RFC 3414 A.3 (password to key and
// localisation), RFC 2202 and RFC 4231 (HMAC), NIST SP 800-38A F.3 (AES
// CFB128) and FIPS 81 (DES CBC).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "snmp_query/crypto.h"
#include "snmp_query/usm_keys.h"
#include "tests/support/case_name.h"
#include "tests/support/crypto_vectors.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Hex(const std::string& text) {
  Bytes bytes;
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

class PasswordKeyTest : public ::testing::TestWithParam<KeyVector> {};

TEST_P(PasswordKeyTest, MakesAndLocalisesTheKey) {
  const KeyVector& c = GetParam();
  ASSERT_TRUE(StartCrypto());
  const std::size_t size = DigestSize(c.kind);
  Bytes ku(size), kul(size);
  ASSERT_TRUE(PasswordToKey(c.kind, kKeyPassword, std::strlen(kKeyPassword), ku.data()));
  EXPECT_EQ(ku, Hex(c.ku));
  const Bytes engine = Hex(kKeyEngineId);
  ASSERT_TRUE(LocalizeKey(c.kind, ku.data(), engine.data(), engine.size(), kul.data()));
  EXPECT_EQ(kul, Hex(c.kul));
}

INSTANTIATE_TEST_SUITE_P(Vectors, PasswordKeyTest, ::testing::ValuesIn(kKeyVectors), CaseName());

class HmacTest : public ::testing::TestWithParam<HmacVector> {};

TEST_P(HmacTest, GivesThePublishedMac) {
  const HmacVector& c = GetParam();
  ASSERT_TRUE(StartCrypto());
  const Bytes key = Hex(c.key), data = Hex(c.data);
  Bytes mac(DigestSize(c.kind));
  ASSERT_TRUE(Hmac(c.kind, key.data(), key.size(), data.data(), data.size(), mac.data()));
  EXPECT_EQ(mac, Hex(c.mac));
}

INSTANTIATE_TEST_SUITE_P(Vectors, HmacTest, ::testing::ValuesIn(kHmacVectors), CaseName());

class CipherTest : public ::testing::TestWithParam<CipherVector> {};

TEST_P(CipherTest, EncryptsAndDecryptsThePublishedBlocks) {
  const CipherVector& c = GetParam();
  ASSERT_TRUE(StartCrypto());
  const Bytes key = Hex(c.key), iv = Hex(c.iv), plain = Hex(c.plain), expected = Hex(c.cipher);
  Bytes out(plain.size()), back(plain.size());
  if (c.des) {
    ASSERT_TRUE(DesCbc(CipherDirection::Encrypt, key.data(), iv.data(), plain.data(), plain.size(),
                       out.data()));
    ASSERT_TRUE(DesCbc(CipherDirection::Decrypt, key.data(), iv.data(), out.data(), out.size(),
                       back.data()));
  } else {
    ASSERT_TRUE(AesCfb128(CipherDirection::Encrypt, key.data(), key.size(), iv.data(), plain.data(),
                          plain.size(), out.data()));
    ASSERT_TRUE(AesCfb128(CipherDirection::Decrypt, key.data(), key.size(), iv.data(), out.data(),
                          out.size(), back.data()));
  }
  EXPECT_EQ(out, expected);
  EXPECT_EQ(back, plain);
}

INSTANTIATE_TEST_SUITE_P(Vectors, CipherTest, ::testing::ValuesIn(kCipherVectors), CaseName());

}  // namespace
