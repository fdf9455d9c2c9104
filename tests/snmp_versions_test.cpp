// SNMP v2c and v3 in the codec: the v2c request, the version and SNMPv3
// security settings read from their variables' texts, and sysObjectID's
// OBJECT IDENTIFIER shown dotted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "snmp_query/ber_reader.h"
#include "snmp_query/community_request.h"
#include "snmp_query/object_id_writer.h"
#include "snmp_query/snmp_security.h"
#include "tests/support/case_name.h"
#include "tests/support/setting_text.h"
#include "tests/support/snmp_reply.h"
#include "tests/support/snmp_request.h"
#include "tests/support/v3_settings.h"

namespace {

TEST(CommunityRequest, VersionTwoCChangesOnlyTheVersionByte) {
  CommunityRequest request;
  ASSERT_TRUE(BuildCommunityRequest(5, "varnek", 6, request, 1));
  const SnmpRequest v1 = BuildRequest(5);
  Bytes expected(v1.begin(), v1.end());
  expected[4] = 1;
  EXPECT_EQ(Bytes(request.bytes, request.bytes + request.size), expected);
}

struct SecurityCase {
  const char* name;
  V3Settings given;
  SecurityProblem problem;
  SnmpVersion parsedVersion;
  AuthProtocol auth;
  PrivProtocol priv;
};

class SnmpSecurityTest : public ::testing::TestWithParam<SecurityCase> {};

TEST_P(SnmpSecurityTest, TakesOrRefusesTheSettings) {
  const SecurityCase& c = GetParam();
  SnmpSecurity security = kDefaultSnmpSecurity;
  security.userLength = 3;  // stands for what an earlier Init took
  const V3Settings& g = c.given;
  const SecurityTexts texts{Setting(g.version),      Setting(g.user),
                            Setting(g.authProtocol), Setting(g.authPassword),
                            Setting(g.privProtocol), Setting(g.privPassword)};
  EXPECT_EQ(ParseSnmpSecurity(texts, security), c.problem);
  if (c.problem != SecurityProblem::None) {
    EXPECT_EQ(security.userLength, 3u);  // refused: left as it was
    return;
  }
  EXPECT_EQ(security.version, c.parsedVersion);
  EXPECT_EQ(security.auth, c.auth);
  EXPECT_EQ(security.priv, c.priv);
  EXPECT_EQ(security.userLength, g.user == nullptr ? 0 : std::strlen(g.user));
}

using P = SecurityProblem;
using V = SnmpVersion;
using A = AuthProtocol;
using R = PrivProtocol;
const std::string k32(32, 'u');
const std::string k33(33, 'u');
const std::string k255(255, 'p');
const std::string k256(256, 'p');

INSTANTIATE_TEST_SUITE_P(
    Table, SnmpSecurityTest,
    ::testing::Values(
        SecurityCase{"NothingSet", {}, P::None, V::V1, A::None, R::None},
        SecurityCase{"One", Snmp("1"), P::None, V::V1, A::None, R::None},
        SecurityCase{"TwoC", Snmp("2c"), P::None, V::V2c, A::None, R::None},
        SecurityCase{"TwoCUpper", Snmp("2C"), P::None, V::V2c, A::None, R::None},
        SecurityCase{"NoAuthNoPriv", Snmp("3", "ops"), P::None, V::V3, A::None, R::None},
        SecurityCase{"User32", Snmp("3", k32.c_str()), P::None, V::V3, A::None, R::None},
        SecurityCase{"AuthNoPriv", Snmp("3", "ops", "sha-256", "12345678"), P::None, V::V3,
                     A::Sha256, R::None},
        SecurityCase{"AuthPriv", Snmp("3", "ops", "SHA-512", "12345678", "aes-256", "87654321"),
                     P::None, V::V3, A::Sha512, R::Aes256},
        SecurityCase{"ShaIsSha1", Snmp("3", "ops", "SHA", "12345678", "DES", "87654321"), P::None,
                     V::V3, A::Sha1, R::Des},
        SecurityCase{"AesIs128", Snmp("3", "ops", "MD5", "12345678", "AES", "87654321"), P::None,
                     V::V3, A::Md5, R::Aes128},
        SecurityCase{"Password255",
                     Snmp("3", "ops", "SHA-384", k255.c_str(), "AES-192", k255.c_str()), P::None,
                     V::V3, A::Sha384, R::Aes192},
        // Refused, each naming the setting at fault.
        SecurityCase{"VersionTwo", Snmp("2"), P::Version, V::V1, A::None, R::None},
        SecurityCase{"VersionEmpty", Snmp(""), P::Version, V::V1, A::None, R::None},
        SecurityCase{"UserBelowThree", Snmp("2c", "ops"), P::User, V::V1, A::None, R::None},
        SecurityCase{"PasswordBelowThree", Snmp(nullptr, nullptr, nullptr, "12345678"),
                     P::AuthPassword, V::V1, A::None, R::None},
        SecurityCase{"NoUser", Snmp("3"), P::User, V::V1, A::None, R::None},
        SecurityCase{"EmptyUser", Snmp("3", ""), P::User, V::V1, A::None, R::None},
        SecurityCase{"User33", Snmp("3", k33.c_str()), P::User, V::V1, A::None, R::None},
        SecurityCase{"UnknownAuth", Snmp("3", "ops", "SHA-3", "12345678"), P::AuthProtocol, V::V1,
                     A::None, R::None},
        SecurityCase{"AuthWithoutPassword", Snmp("3", "ops", "MD5"), P::AuthPassword, V::V1,
                     A::None, R::None},
        SecurityCase{"PasswordWithoutAuth", Snmp("3", "ops", nullptr, "12345678"), P::AuthProtocol,
                     V::V1, A::None, R::None},
        SecurityCase{"AuthPasswordSeven", Snmp("3", "ops", "MD5", "1234567"), P::AuthPassword,
                     V::V1, A::None, R::None},
        SecurityCase{"AuthPassword256", Snmp("3", "ops", "MD5", k256.c_str()), P::AuthPassword,
                     V::V1, A::None, R::None},
        SecurityCase{"UnknownPriv", Snmp("3", "ops", "MD5", "12345678", "3DES", "87654321"),
                     P::PrivProtocol, V::V1, A::None, R::None},
        SecurityCase{"PrivWithoutAuth", Snmp("3", "ops", nullptr, nullptr, "AES", "87654321"),
                     P::PrivProtocol, V::V1, A::None, R::None},
        SecurityCase{"PrivPasswordSeven", Snmp("3", "ops", "MD5", "12345678", "AES", "1234567"),
                     P::PrivPassword, V::V1, A::None, R::None},
        SecurityCase{"PrivWithoutPassword", Snmp("3", "ops", "MD5", "12345678", "AES"),
                     P::PrivPassword, V::V1, A::None, R::None}),
    CaseName());

struct ObjectIdCase {
  const char* name;
  Bytes content;  // the OBJECT IDENTIFIER's content bytes
  std::string shown;
};

class ObjectIdTest : public ::testing::TestWithParam<ObjectIdCase> {};

TEST_P(ObjectIdTest, ShowsTheValueDotted) {
  const ObjectIdCase& c = GetParam();
  char text[64] = {};
  WriteObjectId(
      SnmpValue{kBerObjectIdentifier, c.content.data(), static_cast<int32_t>(c.content.size())},
      text, sizeof text);
  EXPECT_EQ(std::string(text), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ObjectIdTest,
    ::testing::Values(
        // net-snmp's Linux agent.
        ObjectIdCase{"NetSnmpLinux",
                     {0x2B, 0x06, 0x01, 0x04, 0x01, 0xBF, 0x08, 0x03, 0x02, 0x0A},
                     "1.3.6.1.4.1.8072.3.2.10"},
        ObjectIdCase{"JointIsoItuT", {0x88, 0x37, 0x03}, "2.999.3"},
        ObjectIdCase{"Arc32Bits", {0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, "1.3.4294967295"},
        // Not a whole OBJECT IDENTIFIER: no dotted text.
        ObjectIdCase{"ArcBeyond32Bits", {0x2B, 0x90, 0x80, 0x80, 0x80, 0x00}, ""},
        ObjectIdCase{"CutArc", {0x2B, 0x06, 0x81}, ""}, ObjectIdCase{"Empty", {}, ""}),
    CaseName());

// The text stays within textSize, cut like every other column.
TEST(ObjectId, KeepsToTheTextSize) {
  const Bytes content = {0x2B, 0x06, 0x01, 0x04, 0x01, 0xBF, 0x08, 0x03, 0x02, 0x0A};
  char text[8] = {};
  WriteObjectId(SnmpValue{kBerObjectIdentifier, content.data(), 10}, text, sizeof text);
  EXPECT_EQ(std::string(text), "1.3.6.1");
}

}  // namespace
