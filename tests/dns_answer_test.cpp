// The alias column's checks of what DNS and the resolver's files say: the
// PTR reply reader, the hosts-source decision, and the Scan built on them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reverse_dns/dnsnames_scan.h"
#include "reverse_dns/name_list.h"
#include "reverse_dns/ptr_answer.h"
#include "reverse_dns/resolver_sources.h"
#include "tests/fakes/fake_alias_lookup.h"
#include "tests/support/case_name.h"
#include "tests/support/dns_wire_name.h"

namespace {

constexpr uint32_t kAddress = 0x0D0012C6u;  // 198.18.0.13 in in_addr form
using Bytes = std::vector<uint8_t>;

// A name in wire form from dotted text ("" is the root).
Bytes Wire(const std::string& dotted) { return DnsWireName(dotted); }

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes U16(unsigned value) {
  return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

const std::string kQuestion = "13.0.18.198.in-addr.arpa";
constexpr unsigned kPtr = 12, kCname = 5, kIn = 1;

// One answer record: owner (wire bytes), type, class, data.
Bytes Record(const Bytes& owner, unsigned type, unsigned klass, const Bytes& data) {
  return owner + U16(type) + U16(klass) + Bytes{0, 0, 0, 60} +
         U16(static_cast<unsigned>(data.size())) + data;
}
Bytes Ptr(const std::string& owner, const std::string& target) {
  return Record(Wire(owner), kPtr, kIn, Wire(target));
}

// A reply to the PTR question for kAddress with `count` answer records.
Bytes Reply(unsigned count, const Bytes& answers, const std::string& asked = kQuestion,
            unsigned flags = 0x8180) {
  return U16(0x1234) + U16(flags) + U16(1) + U16(count) + U16(0) + U16(0) + Wire(asked) +
         U16(kPtr) + U16(kIn) + answers;
}

// Offset of the question's name in every Reply: right after the header.
constexpr uint8_t kQuestionAt = 12;

struct PtrCase {
  const char* name;
  Bytes message;
  std::vector<std::string> names;
  friend void PrintTo(const PtrCase& row, std::ostream* out) { *out << row.name; }
};

void Collect(const char* name, void* context) {
  static_cast<std::vector<std::string>*>(context)->emplace_back(name);
}

class PtrAnswerTest : public ::testing::TestWithParam<PtrCase> {};

TEST_P(PtrAnswerTest, TakesOnlyNamesThatAnswerTheQuestion) {
  const PtrCase& c = GetParam();
  // Exactly the message's bytes, so that AddressSanitizer sees any read past them.
  std::vector<uint8_t> exact(c.message);
  std::vector<std::string> names;
  const int given = ReadPtrAnswer(exact.data(), exact.size(), kAddress, Collect, &names);
  EXPECT_EQ(names, c.names);
  EXPECT_EQ(given, static_cast<int>(c.names.size()));
}

Bytes Truncated(Bytes message, std::size_t cut) {
  message.resize(message.size() - cut);
  return message;
}

const Bytes kTwoNames = Reply(2, Ptr(kQuestion, "switch.lab") + Ptr(kQuestion, "core-switch.lab"));
// A pointer to the question's name: 0xC0 0x0C.
const Bytes kAtQuestion = {0xC0, kQuestionAt};

INSTANTIATE_TEST_SUITE_P(
    Table, PtrAnswerTest,
    ::testing::Values(
        PtrCase{"TwoNamesInOrder", kTwoNames, {"switch.lab", "core-switch.lab"}},
        PtrCase{"CompressedOwner",
                Reply(1, Record(kAtQuestion, kPtr, kIn, Wire("printer.lab"))),
                {"printer.lab"}},
        PtrCase{"OwnerInOtherCase", Reply(1, Ptr("13.0.18.198.IN-ADDR.ARPA", "a.lab")), {"a.lab"}},
        PtrCase{"OtherOwnerIgnored",
                Reply(2, Ptr("9.9.9.9.in-addr.arpa", "evil.lab") + Ptr(kQuestion, "good.lab")),
                {"good.lab"}},
        PtrCase{"WrongClass", Reply(1, Record(Wire(kQuestion), kPtr, 3, Wire("chaos.lab"))), {}},
        PtrCase{"WrongType", Reply(1, Record(Wire(kQuestion), 16, kIn, Wire("text.lab"))), {}},
        PtrCase{"OtherQuestion",
                Reply(1, Ptr("9.9.9.9.in-addr.arpa", "evil.lab"), "9.9.9.9.in-addr.arpa"),
                {}},
        PtrCase{"NotAReply", Reply(1, Ptr(kQuestion, "a.lab"), kQuestion, 0x0100), {}},
        PtrCase{"ErrorCode", Reply(1, Ptr(kQuestion, "a.lab"), kQuestion, 0x8183), {}},
        PtrCase{
            "CnameChainFollowed",
            Reply(3, Record(Wire(kQuestion), kCname, kIn, Wire("13.0-24.0.18.198.in-addr.arpa")) +
                         Ptr("13.0-24.0.18.198.in-addr.arpa", "delegated.lab") +
                         Ptr(kQuestion, "stale.lab")),
            {"delegated.lab"}},
        PtrCase{
            "CnameOfAnotherOwnerIgnored",
            Reply(2, Record(Wire("x.lab"), kCname, kIn, Wire("y.lab")) + Ptr(kQuestion, "a.lab")),
            {"a.lab"}},
        PtrCase{"CnameLoopBounded",
                Reply(10, Record(Wire(kQuestion), kCname, kIn, Wire("a.lab")) +
                              Record(Wire("a.lab"), kCname, kIn, Wire(kQuestion)) +
                              Record(Wire(kQuestion), kCname, kIn, Wire("a.lab")) +
                              Record(Wire("a.lab"), kCname, kIn, Wire(kQuestion)) +
                              Record(Wire(kQuestion), kCname, kIn, Wire("a.lab")) +
                              Record(Wire("a.lab"), kCname, kIn, Wire(kQuestion)) +
                              Record(Wire(kQuestion), kCname, kIn, Wire("a.lab")) +
                              Record(Wire("a.lab"), kCname, kIn, Wire(kQuestion)) +
                              Record(Wire(kQuestion), kCname, kIn, Wire("a.lab")) +
                              Ptr("a.lab", "ninth-hop.lab")),
                {}},
        // The first answer starts at 0x2A, its data at 0x36: a pointer to
        // itself, and a label followed by a pointer back to it.
        PtrCase{"SelfPointer", Reply(1, Record(Bytes{0xC0, 0x2A}, kPtr, kIn, Wire("a.lab"))), {}},
        PtrCase{
            "PointerLoop", Reply(1, Record(kAtQuestion, kPtr, kIn, Bytes{1, 'a', 0xC0, 0x36})), {}},
        PtrCase{"ForwardPointer", Reply(1, Record(kAtQuestion, kPtr, kIn, Bytes{0xC0, 0xF0})), {}},
        PtrCase{
            "PointerPastTheEnd", Reply(1, Record(kAtQuestion, kPtr, kIn, Bytes{0x3F, 0xFF})), {}},
        PtrCase{"TruncatedInTheName", Truncated(kTwoNames, 5), {}},
        PtrCase{"TruncatedInTheHeader", Bytes{0x12, 0x34, 0x81, 0x80, 0, 1, 0, 1}, {}},
        PtrCase{"TruncatedInTheQuestion", Truncated(Reply(0, {}), 3), {}},
        PtrCase{"DataLengthPastTheEnd",
                Reply(1, Wire(kQuestion) + U16(kPtr) + U16(kIn) + Bytes{0, 0, 0, 1} + U16(200) +
                             Wire("a.lab")),
                {}},
        PtrCase{"DataLongerThanTheName",
                Reply(1, Record(Wire(kQuestion), kPtr, kIn, Wire("a.lab") + Bytes{0x41})),
                {}},
        PtrCase{"MoreRecordsCountedThanSent", Reply(3, Ptr(kQuestion, "a.lab")), {}},
        PtrCase{
            "ExtendedLabelType", Reply(1, Record(kAtQuestion, kPtr, kIn, Bytes{0x41, 0x00})), {}},
        PtrCase{"NameTooLong",
                Reply(1, Record(kAtQuestion, kPtr, kIn,
                                Wire(std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                                     std::string(63, 'c') + "." + std::string(63, 'd')))),
                {}},
        // Names the system resolver refuses are dropped; the others stay.
        PtrCase{"InvalidBytesDropped",
                Reply(5, Ptr(kQuestion, "esc\x1b]0;x.lab") + Ptr(kQuestion, "sp ace.lab") +
                             Ptr(kQuestion, "-option.lab") + Ptr(kQuestion, "") +
                             Ptr(kQuestion, "under_score-ok.lab")),
                {"under_score-ok.lab"}},
        PtrCase{"DotInsideALabelDropped",
                Reply(1, Record(kAtQuestion, kPtr, kIn, Bytes{3, 'a', '.', 'b', 0})),
                {}},
        PtrCase{"NoAnswers", Reply(0, {}), {}}),
    CaseName());

// Cut anywhere, at every fetch of the walk (header, question, each
// record's owner, type, class, time to live, length and data), a reply
// gives no names at all.
TEST(PtrAnswer, ACutReplyGivesNothing) {
  const Bytes whole = Reply(
      2, Record(kAtQuestion, kPtr, kIn, Wire("switch.lab")) + Ptr(kQuestion, "core-switch.lab"));
  for (std::size_t size = 0; size < whole.size(); ++size) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    std::vector<std::string> names;
    EXPECT_EQ(ReadPtrAnswer(cut.data(), cut.size(), kAddress, Collect, &names), 0) << size;
    EXPECT_TRUE(names.empty()) << size;
  }
}

// DNS's canonical order of PTR data: wire form in lower case, byte by byte,
// so a label's length counts before its letters.
TEST(NameOrder, CanonicalOrderOfNames) {
  struct Pair {
    const char* first;
    const char* second;
  };
  for (const Pair& pair : {Pair{"rr-a.lab", "rr-b.lab"}, Pair{"switch.lab", "core-switch.lab"},
                           Pair{"a.lab", "lab"}, Pair{"a", "a.lab"}, Pair{"A.lab", "b.lab"},
                           Pair{"a.lab", "B.lab"}, Pair{"x.a.lab", "x.b"}}) {
    EXPECT_TRUE(CanonicalNameBefore(pair.first, pair.second)) << pair.first << " " << pair.second;
    EXPECT_FALSE(CanonicalNameBefore(pair.second, pair.first)) << pair.first << " " << pair.second;
  }
  EXPECT_FALSE(CanonicalNameBefore("a.lab", "A.LAB"));
  EXPECT_FALSE(CanonicalNameBefore("A.LAB", "a.lab"));
}

TEST(PtrAnswer, NothingToRead) {
  std::vector<std::string> names;
  EXPECT_EQ(ReadPtrAnswer(nullptr, 0, kAddress, Collect, &names), 0);
  EXPECT_TRUE(names.empty());
}

TEST(PtrAnswer, ReverseQueryName) {
  char name[32];
  ReverseQueryName(kAddress, name, sizeof name);
  EXPECT_STREQ(name, "13.0.18.198.in-addr.arpa");
  ReverseQueryName(0xFFFFFFFFu, name, sizeof name);
  EXPECT_STREQ(name, "255.255.255.255.in-addr.arpa");
}

struct SourceCase {
  const char* name;
  const char* nsswitch;  // nullptr: the file could not be read
  const char* hosts;     // nullptr: the file could not be read
  bool fromDns;
  friend void PrintTo(const SourceCase& row, std::ostream* out) { *out << row.name; }
};

class ResolverSourcesTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ResolverSourcesTest, AsksDnsOnlyWhenDnsAnswered) {
  const SourceCase& c = GetParam();
  const FileBytes nsswitch{c.nsswitch, c.nsswitch ? std::strlen(c.nsswitch) : 0,
                           c.nsswitch != nullptr};
  const FileBytes hosts{c.hosts, c.hosts ? std::strlen(c.hosts) : 0, c.hosts != nullptr};
  EXPECT_EQ(EntryCameFromDns(nsswitch, hosts, kAddress), c.fromDns);
}

const char kListed[] = "127.0.0.1 localhost\n198.18.0.13 many.lab\n";
const char kNotListed[] = "127.0.0.1 localhost\n198.18.0.12 printer-hosts.lab\n";

INSTANTIATE_TEST_SUITE_P(
    Table, ResolverSourcesTest,
    ::testing::Values(
        SourceCase{"FilesFirstAndListed", "hosts: files dns\n", kListed, false},
        SourceCase{"FilesFirstNotListed", "hosts: files dns\n", kNotListed, true},
        SourceCase{"DnsFirst", "hosts: dns files\n", kListed, true},
        SourceCase{"NoDns", "hosts: files myhostname\n", kNotListed, false},
        SourceCase{"DnsOnlyInAComment", "hosts: files # dns\n", kNotListed, false},
        SourceCase{"CommentedLineSkipped", "#hosts: dns\nhosts: files\n", kNotListed, false},
        SourceCase{"ActionItemsSkipped",
                   "hosts:\tfiles [NOTFOUND=return] mdns4_minimal [ !UNAVAIL = return ] dns\n",
                   kListed, false},
        SourceCase{"DnsInsideAnActionIsNoSource", "hosts: files [dns=return]\n", kNotListed, false},
        SourceCase{"SpaceBeforeColon", "passwd: files\nhosts : dns\n", kListed, true},
        SourceCase{"OtherDatabaseIgnored", "networks: files dns\nhosts: files\n", kNotListed,
                   false},
        SourceCase{"DnsdomainIsNotDns", "hosts: files dnsdomain\n", kNotListed, false},
        SourceCase{"NoHostsLineMeansDnsFirst", "passwd: files\n", kListed, true},
        SourceCase{"NoFileMeansDnsFirst", nullptr, kListed, true},
        SourceCase{"HostsUnreadableWhileFirst", "hosts: files dns\n", nullptr, false},
        SourceCase{"EmptyHostsFile", "hosts: files dns\n", "", true},
        SourceCase{"AddressWithoutName", "hosts: files dns\n", "198.18.0.13\n", true},
        SourceCase{"AddressInAComment", "hosts: files dns\n", "# 198.18.0.13 many.lab\n", true},
        SourceCase{"TabsAndCarriageReturn", "hosts: files dns\r\n", "\t198.18.0.13\tmany.lab\r\n",
                   false},
        SourceCase{"NoFinalLineFeed", "hosts: files dns", "198.18.0.13 many.lab", false},
        SourceCase{"OctalParts", "hosts: files dns\n", "0306.022.0.015 many.lab\n", false},
        SourceCase{"HexAndShortForm", "hosts: files dns\n", "0xc6.0x12.13 many.lab\n", false},
        SourceCase{"OneNumber", "hosts: files dns\n", "3323068429 many.lab\n", false},
        SourceCase{"LeadingZeroIsOctal", "hosts: files dns\n", "198.18.0.013 eleven.lab\n", true},
        SourceCase{"PartTooLarge", "hosts: files dns\n", "198.18.0.269 many.lab\n", true},
        SourceCase{"Ipv6LineIgnored", "hosts: files dns\n", "::ffff:198.18.0.13 many.lab\n", true},
        SourceCase{"OtherAddressOnly", "hosts: files dns\n", "198.18.0.130 x.lab\n198.18.0.1 y\n",
                   true}),
    CaseName());

// Cut anywhere, the files' readers never read past the bytes given and the
// decision matches what the bytes before the cut say.
TEST(ResolverSources, CutFilesAreReadWithinTheirBytes) {
  const std::string nsswitch = "passwd: files\nhosts: files [!UNAVAIL=return] dns\n";
  const std::string hosts = "127.0.0.1 localhost\n0306.022.0.015 many.lab\n";
  for (std::size_t size = 0; size <= nsswitch.size(); ++size) {
    std::vector<char> exact(nsswitch.begin(), nsswitch.begin() + static_cast<std::ptrdiff_t>(size));
    const HostsOrder order = ParseHostsOrder({exact.data(), exact.size(), true});
    // Before "dns" is whole, the hosts line names no DNS (or there is no line yet).
    const bool dnsWhole = size >= nsswitch.find("dns") + 3;
    const bool lineStarted = size >= nsswitch.find("hosts:") + 6;
    EXPECT_EQ(order.dnsListed, dnsWhole || !lineStarted) << size;
  }
  for (std::size_t size = 0; size <= hosts.size(); ++size) {
    std::vector<char> exact(hosts.begin(), hosts.begin() + static_cast<std::ptrdiff_t>(size));
    const bool found = HostsFileHasAddress({exact.data(), exact.size(), true}, kAddress);
    // The address counts once its last part and a name's first letter are there.
    EXPECT_EQ(found, size > hosts.find("many")) << size;
  }
}

// The Scan: which names DNS may add to an entry without aliases.
struct ScanCase {
  const char* name;
  std::string nsswitch;
  std::string hosts;
  std::string entryName;
  Bytes reply;
  int32_t result;
  std::string after;
  int queries;
  friend void PrintTo(const ScanCase& row, std::ostream* out) { *out << row.name; }
};

class FurtherNamesScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FurtherNamesScanTest, FollowsTheResolver) {
  const ScanCase& c = GetParam();
  scriptedAliases = {};
  scriptedAliases.answer.found = true;
  scriptedAliases.answer.name = c.entryName;
  scriptedAliases.nsswitchRead = FileRead::Read;
  scriptedAliases.nsswitch = c.nsswitch;
  scriptedAliases.hostsRead = FileRead::Read;
  scriptedAliases.hosts = c.hosts;
  scriptedAliases.reply = c.reply;
  char text[64] = "kept";
  EXPECT_EQ(DnsNamesScan(kAddress, text, sizeof text), c.result);
  EXPECT_EQ(std::string(text), c.after);
  EXPECT_EQ(scriptedAliases.queries, c.queries);
  if (c.queries > 0) {
    EXPECT_EQ(scriptedAliases.question, kQuestion);
  }
}

// Three PTR records, rotated by `first` as a round-robin server sends them.
Bytes Rotated(int first) {
  const char* names[] = {"rr-a.lab", "rr-b.lab", "rr-c.lab"};
  Bytes answers;
  for (int i = 0; i < 3; ++i) answers = answers + Ptr(kQuestion, names[(first + i) % 3]);
  return Reply(3, answers);
}

const Bytes kSwitchReply =
    Reply(2, Ptr(kQuestion, "switch.lab") + Ptr(kQuestion, "core-switch.lab"));

INSTANTIATE_TEST_SUITE_P(
    Table, FurtherNamesScanTest,
    ::testing::Values(
        ScanCase{"DnsAnswered", "hosts: files dns\n", "", "switch.lab", kSwitchReply, 1,
                 "<core-switch.lab>", 1},
        ScanCase{"HostsFileAnswered", "hosts: files dns\n", "198.18.0.13 printer-hosts.lab\n",
                 "printer-hosts.lab", kSwitchReply, 0, "kept", 0},
        ScanCase{"DnsNotListed", "hosts: files\n", "", "switch.lab", kSwitchReply, 0, "kept", 0},
        // The entry's name is not among DNS's names: DNS did not make the entry.
        ScanCase{"EntryNotFromThisAnswer", "hosts: dns files\n", "", "other.lab", kSwitchReply, 0,
                 "kept", 1},
        ScanCase{"HostileOwner", "hosts: files dns\n", "", "switch.lab",
                 Reply(2, Ptr(kQuestion, "switch.lab") + Ptr("9.9.9.9.in-addr.arpa", "evil.lab")),
                 0, "kept", 1},
        // Every name once; the first in canonical order is the primary name.
        ScanCase{"RepeatsAndEntryNameOnce", "hosts: files dns\n", "", "switch.lab",
                 Reply(4, Ptr(kQuestion, "a.lab") + Ptr(kQuestion, "SWITCH.lab") +
                              Ptr(kQuestion, "A.lab") + Ptr(kQuestion, "b.lab")),
                 1, "<b.lab><SWITCH.lab>", 1},
        // A server that rotates its records: whichever came first in the
        // resolver's entry, the same aliases in the same order.
        ScanCase{"RotatedABC", "hosts: files dns\n", "", "rr-a.lab", Rotated(0), 1,
                 "<rr-b.lab><rr-c.lab>", 1},
        ScanCase{"RotatedBCA", "hosts: files dns\n", "", "rr-b.lab", Rotated(1), 1,
                 "<rr-b.lab><rr-c.lab>", 1},
        ScanCase{"RotatedCAB", "hosts: files dns\n", "", "rr-c.lab", Rotated(2), 1,
                 "<rr-b.lab><rr-c.lab>", 1},
        // The entry from one query, the names from the next, rotated again.
        ScanCase{"RotatedBetweenQueries", "hosts: files dns\n", "", "rr-b.lab", Rotated(2), 1,
                 "<rr-b.lab><rr-c.lab>", 1}),
    CaseName());

TEST(FurtherNamesScan, AnEntryWithAliasesSendsNoQuery) {
  scriptedAliases = {};
  scriptedAliases.answer = {true, {"alpha"}, "router.lab"};
  scriptedAliases.nsswitchRead = FileRead::Read;
  scriptedAliases.nsswitch = "hosts: dns\n";
  char text[32] = "";
  EXPECT_EQ(DnsNamesScan(kAddress, text, sizeof text), 1);
  EXPECT_STREQ(text, "<alpha>");
  EXPECT_EQ(scriptedAliases.queries, 0);
}

}  // namespace
