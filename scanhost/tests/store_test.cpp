// --store through both back ends: an SQLite file in a scratch folder and a
// real PostgreSQL server started by the test on a private socket folder.
// Scans are of loopback addresses with -Pn -n and the test modules.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "scanhost/compare/scan_comparison.h"
#include "scanhost/run/stored_old_scan.h"
#include "scanhost/store/scan_recorder.h"
#include "scanhost/store/store_target.h"
#include "scanhost/store/stored_observations.h"
#include "scanhost/targets/address_shard.h"
#include "scanhost/tests/postgres_server.h"
#include "scanhost/tests/scanhost_process.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string Module(const std::string& name) {
  return std::string(COLUMN_MODULE_DIR) + "/column_module_" + name + ".so";
}

std::vector<std::string> ScanArguments(const std::string& store, std::vector<std::string> more) {
  std::vector<std::string> arguments{"-Pn",
                                     "-n",
                                     "-q",
                                     "-p",
                                     Module("mac"),
                                     "-p",
                                     Module("uptime"),
                                     "-p",
                                     Module("description"),
                                     "--store",
                                     store};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Runs one statement on the store; the rows, or a failed expectation.
std::vector<SqlRow> Query(const std::string& store, const std::string& sql) {
  std::string error;
  const std::unique_ptr<StoreConnection> connection = OpenStore(store, &error);
  std::vector<SqlRow> rows;
  EXPECT_TRUE(connection && connection->Run(sql, {}, &rows))
      << error << (connection ? connection->Error() : "");
  return rows;
}

// The one value a statement gives.
std::string One(const std::string& store, const std::string& sql) {
  const std::vector<SqlRow> rows = Query(store, sql);
  return rows.size() == 1 && rows[0].size() == 1 && rows[0][0] ? *rows[0][0] : "<none>";
}

// Waits (at most 30 s) until the process's errors hold `piece`.
bool WaitForErrors(const ScanhostProcess& process, const std::string& piece) {
  for (int i = 0; i < 300; ++i) {
    if (process.Errors().find(piece) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    if (PostgresServer::Unavailable().empty()) server_ = new PostgresServer();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    if (GetParam() == "sqlite") {
      store_ = scratch_.File("inventory.sqlite");
      return;
    }
    const std::string why = PostgresServer::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(server_ != nullptr && server_->Started()) << "the PostgreSQL server did not start";
    store_ = server_->NewDatabase();
  }

  static PostgresServer* server_;
  ScratchDir scratch_{"store_test"};
  std::string store_;
};

PostgresServer* StoreTest::server_ = nullptr;

TEST_P(StoreTest, SchemaIsCreatedOnceAndVersioned) {
  ASSERT_EQ(RunScanhost(ScanArguments(store_, {"127.0.0.1"})).status, 0);
  ASSERT_EQ(RunScanhost(ScanArguments(store_, {"127.0.0.2"})).status, 0);
  EXPECT_EQ(One(store_, "SELECT COUNT(*) FROM schema_version"), "1");
  EXPECT_EQ(One(store_, "SELECT version FROM schema_version"), "2");
  Query(store_, "UPDATE schema_version SET version = 99");
  const ScanhostRun refused = RunScanhost(ScanArguments(store_, {"127.0.0.1"}));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("schema is version 99"), std::string::npos) << refused.errors;
}

// Statements on the store as it is, without the schema's check (nor its
// upgrade) that OpenStore makes; every row of the last one.
std::vector<SqlRow> RawQuery(const std::string& store, const std::vector<std::string>& statements) {
  std::string error;
  const std::unique_ptr<StoreConnection> connection =
      NamesPostgres(store) ? OpenPostgresStore(store, &error) : OpenSqliteStore(store, &error);
  std::vector<SqlRow> rows;
  if (!connection) {
    ADD_FAILURE() << error;
    return rows;
  }
  for (const std::string& statement : statements) {
    rows.clear();
    EXPECT_TRUE(connection->Run(statement, {}, &rows)) << statement << ": " << connection->Error();
  }
  return rows;
}

std::string RawOne(const std::string& store, const std::string& sql) {
  const std::vector<SqlRow> rows = RawQuery(store, {sql});
  return rows.size() == 1 && rows[0].size() == 1 && rows[0][0] ? *rows[0][0] : "<none>";
}

// A store of the version before (no index of the hardware addresses nor of
// the cells' addresses) is brought up to this one in place, its rows kept;
// --history by a hardware address then reads its index.
TEST_P(StoreTest, OlderStoreIsUpgradedInPlaceAndHistoryByMacUsesAnIndex) {
  ASSERT_EQ(RunScanhost(ScanArguments(store_, {"127.0.0.1-4"})).status, 0);
  const bool sqlite = GetParam() == "sqlite";
  const std::string indexes =
      sqlite ? "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('cells_by_mac', "
               "'cells_by_address')"
             : "SELECT COUNT(*) FROM pg_indexes WHERE indexname IN ('cells_by_mac', "
               "'cells_by_address')";
  RawQuery(store_, {"DROP INDEX cells_by_mac", "DROP INDEX cells_by_address",
                    "UPDATE schema_version SET version = 1"});
  ASSERT_EQ(RawOne(store_, indexes), "0");
  const std::string cells = RawOne(store_, "SELECT COUNT(*) FROM cells");
  const ScanhostRun history = RunScanhost({"--store", store_, "--history", "0a:1b:2c:3d:4e:02"});
  ASSERT_EQ(history.status, 0) << history.errors;
  EXPECT_NE(history.output.find("first seen"), std::string::npos) << history.output;
  EXPECT_EQ(RawOne(store_, "SELECT version FROM schema_version"), "2");
  EXPECT_EQ(RawOne(store_, indexes), "2");
  EXPECT_EQ(RawOne(store_, "SELECT COUNT(*) FROM cells"), cells);
  // The plan of the reading names the index (PostgreSQL told to avoid a
  // whole-table read, which it prefers on a table this small).
  const std::string explain =
      std::string(sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + kMacObservationsQuery;
  std::string question = explain;
  question.replace(question.find('?'), 1, "'0A:1B:2C:3D:4E:02'");
  const std::vector<SqlRow> plan =
      RawQuery(store_, sqlite ? std::vector<std::string>{question}
                              : std::vector<std::string>{"SET enable_seqscan = off", question});
  std::string planText;
  for (const SqlRow& row : plan)
    for (const SqlValue& value : row) planText += (value ? *value : "") + " ";
  EXPECT_NE(planText.find("cells_by_mac"), std::string::npos) << planText;
}

TEST_P(StoreTest, ScanIsRecordedWithEachAddressAndCell) {
  const ScanhostRun run =
      RunScanhost(ScanArguments(store_, {"--site", "lab-a", "--snmp-version", "3", "--snmp-user",
                                         "ops", "--snmp-auth-protocol", "SHA",
                                         "--snmp-auth-password", "secretsecret", "127.0.0.1-4"}));
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<SqlRow> scans =
      Query(store_,
            "SELECT site, shard, targets, interrupted, unfinished, finished IS NOT NULL, command, "
            "scanhost_version FROM scans");
  ASSERT_EQ(scans.size(), 1U);
  EXPECT_EQ(*scans[0][0], "lab-a");
  EXPECT_EQ(*scans[0][1], "");
  EXPECT_EQ(*scans[0][2], "127.0.0.1-4");
  EXPECT_EQ(*scans[0][3], "0");
  EXPECT_EQ(*scans[0][4], "");
  EXPECT_TRUE(*scans[0][5] == "1" || *scans[0][5] == "t") << *scans[0][5];
  EXPECT_EQ(scans[0][6]->find("secretsecret"), std::string::npos) << *scans[0][6];
  EXPECT_NE(scans[0][6]->find("--site lab-a"), std::string::npos) << *scans[0][6];
  EXPECT_FALSE(scans[0][7]->empty());
  EXPECT_EQ(One(store_, "SELECT COUNT(*) FROM hosts WHERE discovery = 'not asked'"), "4");
  // Three modules' columns and Vendor, read from ARP MAC.
  EXPECT_EQ(One(store_, "SELECT COUNT(*) FROM cells WHERE state = 'answered'"), "16");
  EXPECT_EQ(One(store_,
                "SELECT text FROM cells WHERE address = 2130706434 AND column_name = "
                "'ARP MAC'"),
            "0A:1B:2C:3D:4E:02");
  EXPECT_EQ(One(store_,
                "SELECT typed_value FROM cells WHERE address = 2130706434 AND "
                "column_name = 'SystimeUp'"),
            "1234567");
}

TEST_P(StoreTest, SilentRangeCostsOneRow) {
  // SysDescr on closed loopback ports: every address silent.
  const std::vector<std::string> silent{"-Pn",         "-n", "-q",      "-p",   AGENTLABEL_MODULE,
                                        "--snmp-wait", "1",  "--store", store_, "127.0.5.0/24"};
  ASSERT_EQ(RunScanhost(silent).status, 0);
  EXPECT_EQ(One(store_, "SELECT COUNT(*) FROM hosts"), "0");
  const std::vector<SqlRow> ranges =
      Query(store_, "SELECT first_address, last_address, discovery FROM quiet_ranges");
  ASSERT_EQ(ranges.size(), 1U);
  EXPECT_EQ(*ranges[0][0], std::to_string(0x7F000500));
  EXPECT_EQ(*ranges[0][1], std::to_string(0x7F0005FF));
  EXPECT_EQ(*ranges[0][2], "not asked");
}

TEST_P(StoreTest, CompareLastAfterTheSameScanFindsNothingNew) {
  ASSERT_EQ(RunScanhost(ScanArguments(store_, {"127.0.0.1-6"})).status, 0);
  const ScanhostRun again =
      RunScanhost(ScanArguments(store_, {"--compare", "last", "127.0.0.1-6"}));
  EXPECT_EQ(again.status, 0) << again.errors;
  EXPECT_NE(again.errors.find("0 new, 0 gone, 0 changed, 0 moved since last"), std::string::npos)
      << again.errors;
  // One more address than before: new.
  const ScanhostRun wider =
      RunScanhost(ScanArguments(store_, {"--compare", "last", "127.0.0.1-7"}));
  EXPECT_EQ(wider.status, 3);
  EXPECT_NE(wider.errors.find("1 new, 0 gone"), std::string::npos) << wider.errors;
}

// Three scans written as the recorder writes them, hostile text among them.
void SeedHistory(const std::string& store) {
  std::string error;
  const std::unique_ptr<StoreConnection> connection = OpenStore(store, &error);
  ASSERT_TRUE(connection) << error;
  const std::vector<std::string> columns{"ARP MAC", "SysDescr", "SystimeUp"};
  const uint32_t seven = 0x7F000007, nine = 0x7F000009;
  const std::string mac = "0A:1B:2C:3D:4E:07";
  struct Step {
    const char* started;
    uint32_t address;
    const char* descr;
    const char* uptime;
  };
  const Step steps[] = {
      {"2026-01-01T00:00:00Z", seven, "Linux \x1b[31mred", "  14 days 06:56:07"},
      {"2026-01-02T00:00:00Z", seven, "Linux \x1b]0;owned\x07", "   2 days 01:00:00"},
      {"2026-01-03T00:00:00Z", nine, "Linux \x1b]0;owned\x07", "   3 days 01:00:00"}};
  for (const Step& step : steps) {
    ScanRecorder recorder(*connection, "seed");
    ASSERT_TRUE(
        recorder.Begin({step.started, "1.0.0", "scanhost", "127.0.0.0/28", "", "", ""}, columns));
    recorder.Host(step.address, true, {mac, step.descr, step.uptime});
    // The last scan found the rest of the block down: one row.
    if (step.address == nine) recorder.Down({{0x7F000000, 0x7F000008}, {0x7F00000A, 0x7F00000F}});
    recorder.End(step.started, false, {});
    ASSERT_FALSE(recorder.Failed());
  }
}

// The bytes that separate or escape a bulk load's fields are stored as
// they came.
TEST_P(StoreTest, SeparatorsAndEscapesInTextsAreStoredAsTheyCame) {
  const std::string odd = "a\\b\tc\nd\re \\N";
  {
    std::string error;
    const std::unique_ptr<StoreConnection> connection = OpenStore(store_, &error);
    ASSERT_TRUE(connection) << error;
    ScanRecorder recorder(*connection, "seed");
    ASSERT_TRUE(
        recorder.Begin({"2026-01-01T00:00:00Z", "1.0.0", "scanhost", "127.0.0.1", "", "", ""},
                       {"SysDescr", "SysName"}));
    recorder.Host(0x7F000001, false, {odd, ""});
    recorder.End("2026-01-01T00:00:01Z", false, {});
    ASSERT_FALSE(recorder.Failed());
  }
  const std::vector<SqlRow> rows =
      Query(store_, "SELECT column_name, text, typed_value IS NULL FROM cells");
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(*rows[0][0], "SysDescr");
  EXPECT_EQ(*rows[0][1], odd);
  EXPECT_TRUE(*rows[0][2] == "1" || *rows[0][2] == "t") << *rows[0][2];
  EXPECT_EQ(One(store_, "SELECT discovery FROM hosts"), "not asked");
}

// Writes each row as "127.0.0.5 gone, last seen ..." lines.
class ChangeLog : public RowWriter {
 public:
  void Begin(const std::vector<std::string>&, const ScanRecord&) override {}
  void MarkedRow(uint32_t address, const std::vector<std::string>&,
                 const RowChange& change) override {
    log += FormatAddress(address) + " " + MarkText(change.mark) + " " + ChangeLabel(change) + "\n";
  }
  void End(const ScanRecord&) override {}
  std::string log;
};

// --compare last judges the store's last observation of each address as a
// file's row: found down is no row, silent is a row of TimeOut, a column its
// scan lacked is not compared, a gone row says when it was itself seen.
TEST_P(StoreTest, CompareLastJudgesEachAddressByItsLastObservation) {
  const uint32_t base = 0x7F000000;
  const std::string first = "2026-01-01T00:00:00Z", second = "2026-01-02T00:00:00Z";
  auto mac = [](uint32_t last) { return "0A:1B:2C:3D:4E:0" + std::to_string(last); };
  const std::string uptime = "  14 days 06:56:07";
  {
    std::string error;
    const std::unique_ptr<StoreConnection> connection = OpenStore(store_, &error);
    ASSERT_TRUE(connection) << error;
    ScanRecorder one(*connection, "seed");
    ASSERT_TRUE(one.Begin({first, "1.0.0", "scanhost", "127.0.0.1-5", "", "", ""},
                          {"ARP MAC", "SysDescr", "SystimeUp"}));
    for (uint32_t last = 1; last <= 5; ++last)
      one.Host(base + last, true, {mac(last), "linux", uptime});
    one.End(first, false, {});
    // The second scan has no uptime column and did not reach .5.
    ScanRecorder two(*connection, "seed");
    ASSERT_TRUE(two.Begin({second, "1.0.0", "scanhost", "127.0.0.1-7", "", "", ""},
                          {"ARP MAC", "SysDescr"}));
    two.Host(base + 1, true, {mac(1), "linux"});
    two.Host(base + 2, true, {"", "TimeOut"});
    two.Down({{base + 3, base + 4}});
    two.Host(base + 6, true, {mac(6), "linux"});
    two.Host(base + 7, true, {mac(7), "linux"});
    two.End(second, false, {});
    ASSERT_FALSE(one.Failed() || two.Failed());
  }
  std::string error;
  const std::unique_ptr<StoreConnection> connection = OpenStore(store_, &error);
  ASSERT_TRUE(connection) << error;
  AddressSet targets;
  targets.Add({base + 1, base + 7});
  OldScan old;
  ASSERT_TRUE(ReadStoredOldScan(*connection, "seed", targets, &old, &error)) << error;
  const std::vector<std::string> columns{"ARP MAC", "SysDescr", "SystimeUp"};
  struct Now {
    uint32_t last;
    std::vector<std::string> texts;
  };
  const Now now[] = {
      {1, {mac(1), "linux", uptime}},   // as before; its last scan had no uptime
      {2, {"", "TimeOut", "TimeOut"}},  // silent then, silent now
      {3, {mac(3), "linux", uptime}},   // down then, up now
      {6, {"", "TimeOut", "TimeOut"}},  // up and silenced since
  };
  DiscoveryResult found;
  for (const Now& row : now) found.up.Add({base + row.last, base + row.last});
  ScanComparison comparison(old, "last", columns, targets, &found);
  ChangeLog writer;
  for (const Now& row : now) comparison.Row(base + row.last, row.texts, true, writer);
  comparison.Finish(writer);
  // .4 was down and is down: nothing.
  EXPECT_EQ(writer.log,
            "127.0.0.1  \n127.0.0.2  \n127.0.0.3 new new\n127.0.0.5 gone gone, last seen " + first +
                "\n127.0.0.6 changed changed\n127.0.0.7 gone gone, last seen " + second + "\n");
  EXPECT_EQ(comparison.Tally().Counts(), "1 new, 2 gone, 1 changed, 0 moved");
}

TEST_P(StoreTest, HistoryTellsChangesWithStoredTextEscaped) {
  SeedHistory(store_);
  EXPECT_EQ(One(store_, "SELECT COUNT(*) FROM quiet_ranges"), "2");
  const ScanhostRun table = RunScanhost({"--store", store_, "--history", "127.0.0.7"});
  ASSERT_EQ(table.status, 0) << table.errors;
  EXPECT_EQ(table.output.find('\x1b'), std::string::npos) << table.output;
  EXPECT_NE(table.output.find("first seen 2026-01-01T00:00:00Z, last seen 2026-01-02T00:00:00Z"),
            std::string::npos)
      << table.output;
  for (const char* piece : {"SysDescr", "Linux \\x1b[31mred", "restarted", "down"})
    EXPECT_NE(table.output.find(piece), std::string::npos) << piece << "\n" << table.output;
  const ScanhostRun json =
      RunScanhost({"--store", store_, "--history", "127.0.0.7", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.errors;
  EXPECT_EQ(json.output.find('\x1b'), std::string::npos) << json.output;
  EXPECT_NE(json.output.find("\"change\":\"restarted\""), std::string::npos) << json.output;
  EXPECT_NE(json.output.find("\\u001b]0;owned\\u0007"), std::string::npos) << json.output;
  const ScanhostRun mac = RunScanhost({"--store", store_, "--history", "0a-1b-2c-3d-4e-07"});
  ASSERT_EQ(mac.status, 0) << mac.errors;
  EXPECT_NE(mac.output.find("address  127.0.0.7  127.0.0.9"), std::string::npos) << mac.output;
}

// A call that lacked a local resource is stored as such, not as silence;
// --compare last and --history take it for unknown: never a change, never
// gone, not even where every column of an address failed.
TEST_P(StoreTest, LocalFailureIsStoredAndNeverAChange) {
  const auto scan = [&](const std::vector<std::string>& modules, bool compare) {
    std::vector<std::string> arguments{"-Pn", "-n", "-q", "--store", store_};
    for (const std::string& module : modules)
      arguments.insert(arguments.end(), {"-p", Module(module)});
    if (compare) arguments.insert(arguments.end(), {"--compare", "last"});
    arguments.emplace_back("127.0.0.1-3");
    return RunScanhost(arguments);
  };
  const std::string nothingChanged = "0 new, 0 gone, 0 changed, 0 moved since last";
  struct Step {
    std::vector<std::string> modules;
    bool starved;  // SysDescr's call at 127.0.0.2 fails here
  };
  const Step steps[] = {
      {{"mac", "description"}, false},
      {{"mac", "starved"}, true},  // one of .2's columns failed
      {{"starved"}, true},         // every column of .2 failed
      {{"mac", "description"}, false},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const ScanhostRun run = scan(steps[i].modules, i > 0);
    ASSERT_NE(run.status, 2) << run.errors;
    if (i > 0) {
      EXPECT_NE(run.errors.find(nothingChanged), std::string::npos) << i << run.errors;
    }
    EXPECT_EQ(run.errors.find("lacked a local resource") != std::string::npos, steps[i].starved)
        << run.errors;
  }
  EXPECT_EQ(One(store_, "SELECT COUNT(*) FROM cells WHERE state = 'local failure'"), "2");
  EXPECT_EQ(One(store_,
                "SELECT COUNT(*) FROM cells WHERE state = 'local failure' AND address = 2130706434 "
                "AND column_name = 'SysDescr' AND text = ''"),
            "2");
  EXPECT_EQ(One(store_, "SELECT COUNT(*) FROM quiet_ranges"), "0");
  const ScanhostRun history = RunScanhost({"--store", store_, "--history", "127.0.0.2"});
  ASSERT_EQ(history.status, 0) << history.errors;
  EXPECT_NE(history.output.find(", 0 changes\n"), std::string::npos) << history.output;
}

TEST_P(StoreTest, ShardsInParallelCoverTheRangeOnce) {
  std::vector<std::unique_ptr<ScanhostProcess>> shards;
  for (int k = 1; k <= 4; ++k)
    shards.push_back(std::make_unique<ScanhostProcess>(ScanArguments(
        store_, {"--shard", std::to_string(k) + "/4", "--site", "shard", "127.0.1.0/26"})));
  for (auto& shard : shards) EXPECT_EQ(shard->Wait(60), 0) << shard->Errors();
  EXPECT_EQ(One(store_, "SELECT COUNT(*) FROM hosts"), "64");
  EXPECT_EQ(One(store_, "SELECT COUNT(DISTINCT address) FROM hosts"), "64");
  EXPECT_EQ(One(store_, "SELECT COUNT(DISTINCT shard) FROM scans"), "4");
  const ScanhostRun whole =
      RunScanhost(ScanArguments(store_, {"--compare", "last", "127.0.1.0/26"}));
  EXPECT_EQ(whole.status, 0) << whole.errors;
  EXPECT_NE(whole.errors.find("0 new, 0 gone"), std::string::npos) << whole.errors;
}

TEST_P(StoreTest, KilledScannerLeavesASoundStoreAndAnUnfinishedScan) {
  ScanhostProcess scan(
      {"-Pn", "-n", "-t", "1", "-p", TRACING_MODULE, "--store", store_, "127.0.0.1-200"});
  ASSERT_TRUE(WaitForErrors(scan, "Scan 127.0.0.60\n")) << scan.Errors();
  scan.Signal(SIGKILL);
  EXPECT_EQ(scan.Wait(30), 128 + SIGKILL);
  EXPECT_EQ(One(store_, "SELECT COUNT(*) FROM scans WHERE finished IS NULL"), "1");
  const int hosts = std::stoi(One(store_, "SELECT COUNT(*) FROM hosts"));
  EXPECT_GT(hosts, 0);
  EXPECT_LT(hosts, 200);
  if (GetParam() == "sqlite") {
    EXPECT_EQ(One(store_, "PRAGMA integrity_check"), "ok");
  }
}

TEST_P(StoreTest, UnreachableStoreIsNamed) {
  const std::string missing = GetParam() == "sqlite" ? scratch_.File("no/such/folder/x.sqlite")
                                                     : "host=/nonexistent-socket dbname=gone";
  const ScanhostRun run = RunScanhost(ScanArguments(missing, {"127.0.0.1"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("--store " + missing + ": cannot use the"), std::string::npos)
      << run.errors;
  EXPECT_TRUE(run.output.empty()) << run.output;
}

INSTANTIATE_TEST_SUITE_P(BothEngines, StoreTest, ::testing::Values("sqlite", "postgres"));

TEST(StoreSqlite, TwoScannersWriteOneFileAtOnce) {
  ScratchDir scratch("store_two_writers");
  const std::string store = scratch.File("inventory.sqlite");
  std::vector<std::unique_ptr<ScanhostProcess>> scans;
  for (const char* range : {"127.0.2.0/26", "127.0.3.0/26"})
    scans.push_back(std::make_unique<ScanhostProcess>(ScanArguments(store, {range})));
  for (auto& scan : scans) EXPECT_EQ(scan->Wait(60), 0) << scan->Errors();
  EXPECT_EQ(One(store, "SELECT COUNT(*) FROM scans WHERE finished IS NOT NULL"), "2");
  EXPECT_EQ(One(store, "SELECT COUNT(*) FROM hosts"), "128");
  EXPECT_EQ(One(store, "PRAGMA integrity_check"), "ok");
}

TEST(StorePostgres, ServerGoneMidScanIsSaidAndTheTableCompletes) {
  const std::string why = PostgresServer::Unavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  PostgresServer server;
  ASSERT_TRUE(server.Started());
  const std::string store = server.NewDatabase();
  ScanhostProcess scan(
      {"-Pn", "-n", "-t", "1", "-p", TRACING_MODULE, "--store", store, "127.0.0.1-60"});
  ASSERT_TRUE(WaitForErrors(scan, "Scan 127.0.0.20\n")) << scan.Errors();
  server.Stop();
  EXPECT_EQ(scan.Wait(60), 1);
  EXPECT_NE(scan.Errors().find("--store " + store + ": could not record"), std::string::npos)
      << scan.Errors();
  EXPECT_NE(scan.Output().find("127.0.0.60 "), std::string::npos) << scan.Output();
}

TEST(AddressShard, PartsAreDisjointAndTogetherTheWholeSet) {
  const AddressSet whole({{0x7F000000, 0x7F00003F}, {0x7F000100, 0x7F000104}}, {});
  for (uint32_t count : {1U, 2U, 3U, 7U, 100U}) {
    uint64_t total = 0;
    AddressSet joined;
    IntervalCollector all;
    for (uint32_t index = 1; index <= count; ++index) {
      const AddressSet part = ShardOf(whole, {index, count});
      total += part.Count();
      for (uint64_t i = 0; i < part.Count(); ++i) {
        // Position i of the whole set is in part (i mod N) + 1.
        uint64_t at = 0;
        ASSERT_TRUE(whole.IndexOf(part.At(i), &at));
        EXPECT_EQ(at % count + 1, index);
        all.Add({part.At(i), part.At(i)});
      }
    }
    EXPECT_EQ(total, whole.Count()) << count;
    EXPECT_EQ(all.Take(), whole.Intervals()) << count;
  }
  Shard shard;
  std::string error;
  for (const char* bad : {"0/4", "5/4", "1/0", "1/65537", "a/b", "1/", "/4", "01/4", "1-4"})
    EXPECT_FALSE(ParseShard(bad, &shard, &error)) << bad;
  EXPECT_NE(error.find("--shard 1-4: expected K/N"), std::string::npos) << error;
  ASSERT_TRUE(ParseShard("3/4", &shard, &error));
  EXPECT_EQ(shard.index, 3U);
  EXPECT_EQ(shard.count, 4U);
}

}  // namespace
