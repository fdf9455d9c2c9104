// Published vectors for the platform's crypto and the SNMPv3 keys, as hex
// texts: one table for the Linux tests and the Windows test host alike.
#pragma once

#include "snmp_query/crypto.h"

// RFC 3414 A.3: the password "maplesyrup", the engine ID 00..02.
struct KeyVector {
  const char* name;
  DigestKind kind;
  const char* ku;
  const char* kul;
};
constexpr const char* kKeyPassword = "maplesyrup";
constexpr const char* kKeyEngineId = "000000000000000000000002";
constexpr KeyVector kKeyVectors[] = {
    {"Rfc3414_A_3_1_Md5", DigestKind::Md5, "9faf3283884e92834ebc9847d8edd963",
     "526f5eed9fcce26f8964c2930787d82b"},
    {"Rfc3414_A_3_2_Sha", DigestKind::Sha1, "9fb5cc0381497b3793528939ff788d5d79145211",
     "6695febc9288e36282235fc7151f128497b38f3f"},
};

// RFC 2202 (MD5, SHA-1) and RFC 4231 (SHA-2), test cases 1 and 2.
struct HmacVector {
  const char* name;
  DigestKind kind;
  const char* key;
  const char* data;
  const char* mac;
};
#define PROBE_KEY_0B16 "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"
#define PROBE_KEY_0B20 "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"
#define PROBE_HI_THERE "4869205468657265"
#define PROBE_JEFE "4a656665"
#define PROBE_WHAT_DO_YA_WANT "7768617420646f2079612077616e7420666f72206e6f7468696e673f"
constexpr HmacVector kHmacVectors[] = {
    {"Rfc2202Md5Case1", DigestKind::Md5, PROBE_KEY_0B16, PROBE_HI_THERE,
     "9294727a3638bb1c13f48ef8158bfc9d"},
    {"Rfc2202Md5Case2", DigestKind::Md5, PROBE_JEFE, PROBE_WHAT_DO_YA_WANT,
     "750c783e6ab0b503eaa86e310a5db738"},
    {"Rfc2202Sha1Case1", DigestKind::Sha1, PROBE_KEY_0B20, PROBE_HI_THERE,
     "b617318655057264e28bc0b6fb378c8ef146be00"},
    {"Rfc2202Sha1Case2", DigestKind::Sha1, PROBE_JEFE, PROBE_WHAT_DO_YA_WANT,
     "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
    {"Rfc4231Sha224Case1", DigestKind::Sha224, PROBE_KEY_0B20, PROBE_HI_THERE,
     "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22"},
    {"Rfc4231Sha256Case1", DigestKind::Sha256, PROBE_KEY_0B20, PROBE_HI_THERE,
     "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
    {"Rfc4231Sha384Case1", DigestKind::Sha384, PROBE_KEY_0B20, PROBE_HI_THERE,
     "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59c"
     "faea9ea9076ede7f4af152e8b2fa9cb6"},
    {"Rfc4231Sha512Case1", DigestKind::Sha512, PROBE_KEY_0B20, PROBE_HI_THERE,
     "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cde"
     "daa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854"},
    {"Rfc4231Sha256Case2", DigestKind::Sha256, PROBE_JEFE, PROBE_WHAT_DO_YA_WANT,
     "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
    {"Rfc4231Sha512Case2", DigestKind::Sha512, PROBE_JEFE, PROBE_WHAT_DO_YA_WANT,
     "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea250554"
     "9758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
};

// NIST SP 800-38A F.3 (CFB128, four blocks) and FIPS 81 (DES CBC).
struct CipherVector {
  const char* name;
  bool des;
  const char* key;
  const char* iv;
  const char* plain;
  const char* cipher;
};
#define PROBE_NIST_IV "000102030405060708090a0b0c0d0e0f"
#define PROBE_NIST_PLAIN                                             \
  "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51" \
  "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710"
constexpr CipherVector kCipherVectors[] = {
    {"Sp80038a_F_3_13_Cfb128Aes128", false, "2b7e151628aed2a6abf7158809cf4f3c", PROBE_NIST_IV,
     PROBE_NIST_PLAIN,
     "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
     "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
    {"Sp80038a_F_3_15_Cfb128Aes192", false, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     PROBE_NIST_IV, PROBE_NIST_PLAIN,
     "cdc80d6fddf18cab34c25909c99a417467ce7f7f81173621961a2b70171d3d7a"
     "2e1e8a1dd59b88b1c8e60fed1efac4c9c05f9f9ca9834fa042ae8fba584b09ff"},
    {"Sp80038a_F_3_17_Cfb128Aes256", false,
     "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", PROBE_NIST_IV,
     PROBE_NIST_PLAIN,
     "dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407b"
     "df10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471"},
    // A scoped PDU is rarely whole blocks: CFB's stream over a part of one.
    {"Sp80038a_F_3_13_Cfb128Aes128First21Bytes", false, "2b7e151628aed2a6abf7158809cf4f3c",
     PROBE_NIST_IV, "6bc1bee22e409f96e93d7e117393172aae2d8a571e",
     "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0"},
    {"Fips81DesCbc", true, "0123456789abcdef", "1234567890abcdef",
     "4e6f77206973207468652074696d6520666f7220616c6c20",
     "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"},
};
