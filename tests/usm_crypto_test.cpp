// The platform's digests and ciphers and the SNMPv3 keys made with them,
// against the published vectors: RFC 3414 A.3 (password to key and
// localisation), RFC 2202 and RFC 4231 (HMAC), NIST SP 800-38A F.3 (AES
// CFB128) and FIPS 81 (DES CBC).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snmp_query/crypto.h"
#include "tests/support/case_name.h"
#include "snmp_query/usm_keys.h"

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

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct KeyCase {
  const char* name;
  DigestKind kind;
  const char* ku;
  const char* kul;
  friend void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }
};

class PasswordKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PasswordKeyTest, MakesAndLocalisesTheKey) {
  const KeyCase& c = GetParam();
  ASSERT_TRUE(StartCrypto());
  const std::size_t size = DigestSize(c.kind);
  Bytes ku(size), kul(size);
  ASSERT_TRUE(PasswordToKey(c.kind, "maplesyrup", 10, ku.data()));
  EXPECT_EQ(ku, Hex(c.ku));
  const Bytes engine = Hex("000000000000000000000002");
  ASSERT_TRUE(LocalizeKey(c.kind, ku.data(), engine.data(), engine.size(), kul.data()));
  EXPECT_EQ(kul, Hex(c.kul));
}

INSTANTIATE_TEST_SUITE_P(
    Rfc3414, PasswordKeyTest,
    ::testing::Values(
        KeyCase{"A_3_1_Md5", DigestKind::Md5, "9faf3283884e92834ebc9847d8edd963",
                "526f5eed9fcce26f8964c2930787d82b"},
        KeyCase{"A_3_2_Sha", DigestKind::Sha1, "9fb5cc0381497b3793528939ff788d5d79145211",
                "6695febc9288e36282235fc7151f128497b38f3f"}),
    CaseName());

struct HmacCase {
  const char* name;
  DigestKind kind;
  Bytes key;
  Bytes data;
  const char* mac;
  friend void PrintTo(const HmacCase& row, std::ostream* out) { *out << row.name; }
};

class HmacTest : public ::testing::TestWithParam<HmacCase> {};

TEST_P(HmacTest, GivesThePublishedMac) {
  const HmacCase& c = GetParam();
  ASSERT_TRUE(StartCrypto());
  Bytes mac(DigestSize(c.kind));
  ASSERT_TRUE(Hmac(c.kind, c.key.data(), c.key.size(), c.data.data(), c.data.size(), mac.data()));
  EXPECT_EQ(mac, Hex(c.mac));
}

const Bytes kKey0b16(16, 0x0b);
const Bytes kKey0b20(20, 0x0b);
const Bytes kHiThere = Text("Hi There");
const Bytes kJefe = Text("Jefe");
const Bytes kWhatDoYaWant = Text("what do ya want for nothing?");

INSTANTIATE_TEST_SUITE_P(
    Rfc2202And4231, HmacTest,
    ::testing::Values(
        HmacCase{"Rfc2202Md5Case1", DigestKind::Md5, kKey0b16, kHiThere,
                 "9294727a3638bb1c13f48ef8158bfc9d"},
        HmacCase{"Rfc2202Md5Case2", DigestKind::Md5, kJefe, kWhatDoYaWant,
                 "750c783e6ab0b503eaa86e310a5db738"},
        HmacCase{"Rfc2202Sha1Case1", DigestKind::Sha1, kKey0b20, kHiThere,
                 "b617318655057264e28bc0b6fb378c8ef146be00"},
        HmacCase{"Rfc2202Sha1Case2", DigestKind::Sha1, kJefe, kWhatDoYaWant,
                 "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        HmacCase{"Rfc4231Sha224Case1", DigestKind::Sha224, kKey0b20, kHiThere,
                 "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22"},
        HmacCase{"Rfc4231Sha256Case1", DigestKind::Sha256, kKey0b20, kHiThere,
                 "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        HmacCase{"Rfc4231Sha384Case1", DigestKind::Sha384, kKey0b20, kHiThere,
                 "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59c"
                 "faea9ea9076ede7f4af152e8b2fa9cb6"},
        HmacCase{"Rfc4231Sha512Case1", DigestKind::Sha512, kKey0b20, kHiThere,
                 "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cde"
                 "daa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854"},
        HmacCase{"Rfc4231Sha256Case2", DigestKind::Sha256, kJefe, kWhatDoYaWant,
                 "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        HmacCase{"Rfc4231Sha512Case2", DigestKind::Sha512, kJefe, kWhatDoYaWant,
                 "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea250554"
                 "9758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"}),
    CaseName());

struct CipherCase {
  const char* name;
  bool des;
  const char* key;
  const char* iv;
  const char* plain;
  const char* cipher;
  friend void PrintTo(const CipherCase& row, std::ostream* out) { *out << row.name; }
};

class CipherTest : public ::testing::TestWithParam<CipherCase> {};

TEST_P(CipherTest, EncryptsAndDecryptsThePublishedBlocks) {
  const CipherCase& c = GetParam();
  ASSERT_TRUE(StartCrypto());
  const Bytes key = Hex(c.key), iv = Hex(c.iv), plain = Hex(c.plain), expected = Hex(c.cipher);
  Bytes out(plain.size()), back(plain.size());
  if (c.des) {
    ASSERT_TRUE(DesCbc(CipherDirection::Encrypt, key.data(), iv.data(), plain.data(), plain.size(), out.data()));
    ASSERT_TRUE(DesCbc(CipherDirection::Decrypt, key.data(), iv.data(), out.data(), out.size(), back.data()));
  } else {
    ASSERT_TRUE(AesCfb128(CipherDirection::Encrypt, key.data(), key.size(), iv.data(), plain.data(),
                          plain.size(), out.data()));
    ASSERT_TRUE(AesCfb128(CipherDirection::Decrypt, key.data(), key.size(), iv.data(), out.data(),
                          out.size(), back.data()));
  }
  EXPECT_EQ(out, expected);
  EXPECT_EQ(back, plain);
}

constexpr const char* kNistIv = "000102030405060708090a0b0c0d0e0f";
constexpr const char* kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";

INSTANTIATE_TEST_SUITE_P(
    Nist80038aAndFips81, CipherTest,
    ::testing::Values(
        CipherCase{"F_3_13_Cfb128Aes128", false, "2b7e151628aed2a6abf7158809cf4f3c", kNistIv, kNistPlain,
                   "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
                   "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
        CipherCase{"F_3_15_Cfb128Aes192", false, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
                   kNistIv, kNistPlain,
                   "cdc80d6fddf18cab34c25909c99a417467ce7f7f81173621961a2b70171d3d7a"
                   "2e1e8a1dd59b88b1c8e60fed1efac4c9c05f9f9ca9834fa042ae8fba584b09ff"},
        CipherCase{"F_3_17_Cfb128Aes256", false,
                   "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", kNistIv,
                   kNistPlain,
                   "dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407b"
                   "df10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471"},
        // A scoped PDU is rarely whole blocks: CFB's stream over a part of one.
        CipherCase{"F_3_13_Cfb128Aes128First21Bytes", false, "2b7e151628aed2a6abf7158809cf4f3c",
                   kNistIv, "6bc1bee22e409f96e93d7e117393172aae2d8a571e",
                   "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0"},
        CipherCase{"Fips81DesCbc", true, "0123456789abcdef", "1234567890abcdef",
                   "4e6f77206973207468652074696d6520666f7220616c6c20",
                   "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"}),
    CaseName());

}  // namespace
