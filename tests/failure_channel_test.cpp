// The SNMP modules' Scan with the real failure channel under every kind of
// descriptor PROBE_SNMP_FAILURE_FD may name: only a file, the kind scanhost
// makes, takes records; a terminal, pipe or socket another host passed on
// gets nothing, can't stop the process and can't hold up a Scan. The
// exchange itself is scripted; each case runs in a child of its own, with
// SIGPIPE at its default, so a signal or a stall shows in its exit.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "snmp_query/snmp_scan.h"
#include "snmp_query/system_columns.h"
#include "snmp_query/usm_message.h"
#include "snmp_query/v3_failure.h"
#include "tests/fakes/fake_agent_socket.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/snmp_reply.h"

namespace {

constexpr uint32_t kAgent = 0x0100007Fu;

// What the case's descriptor is, and what the child does to it first.
enum class Channel {
  StandardOutputOnAPipe,  // the pipe's write end made standard output
  Terminal,               // a pseudo-terminal's slave side
  Pipe,                   // a pipe whose reader is there but never reads
  ReaderClosedPipe,       // a pipe whose reader has gone
  Socket,                 // one end of a stream socket pair
  Memfd,                  // scanhost's own: an anonymous file, appended to
  TemporaryFile,          // a file on disk
};

struct ChannelCase {
  const char* name;
  Channel channel;
  int scans;
  bool recordsArrive;  // every Scan's record is in the file afterwards
  friend void PrintTo(const ChannelCase& row, std::ostream* out) { *out << row.name; }
};

// Discovery names the engine; every secured request then meets silence, so
// each Scan of kAgent meets one SNMPv3 failure.
void ScriptOneAgent(int descriptor) {
  scriptedSocket = {};
  scriptedSocket.failureChannelKind = FailureChannelKind::Missing;  // unused: the real step runs
  scriptedSocket.variables = {{"PROBE_SNMP_VERSION", "3"},
                              {"PROBE_SNMP_USER", "ops"},
                              {"PROBE_SNMP_WAIT", "0.1"},
                              {"PROBE_SNMP_RETRIES", "0"},
                              {"PROBE_SNMP_FAILURE_FD", std::to_string(descriptor)}};
  scriptedSocket.random = {0x00, 0x00, 0x00, 0x10};  // discovery's msgID is 17
  const uint8_t engine[] = {0x80, 0x00, 0x1F, 0x88, 0x04, 0x6C, 0x61, 0x62};
  ScopedPdu pdu;
  V3Message message;
  if (!BuildScopedPdu(ByteView{engine, sizeof engine}, 17, true, 0, pdu) ||
      !BuildV3Message(V3Header{17, 0, ByteView{engine, sizeof engine}, 3, 400, {}, 0, {}},
                      ByteView{pdu.bytes, pdu.size}, false, message))
    _exit(3);
  scriptedSocket.events = {DatagramEvent(Bytes(message.bytes, message.bytes + message.size))};
}

// In the child: Init, the case's Scans, Finalize; exit 0 when all ran.
[[noreturn]] void ScanInChild(int descriptor, int scans) {
  signal(SIGPIPE, SIG_DFL);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
  ScriptOneAgent(descriptor);
  if (SnmpInit() != 1) _exit(4);
  for (int i = 0; i < scans; ++i) {
    char text[64] = "";
    SnmpScan(kAgent, text, sizeof text, kDescriptionColumn);
  }
  SnmpFinalize();
  _exit(0);
}

// The child's exit status, 128 + N after signal N; -1 (and it is killed)
// when it is still running after `seconds`, which only a stalled Scan takes.
int WaitForChild(pid_t child, int seconds) {
  for (int tenths = 0; tenths < seconds * 10; ++tenths) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    usleep(100000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

// Bytes waiting to be read on `descriptor` (a pipe, terminal or socket).
int Waiting(int descriptor) {
  int bytes = -1;
  return ioctl(descriptor, FIONREAD, &bytes) == 0 ? bytes : -1;
}

std::vector<uint8_t> Contents(int descriptor) {
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  off_t at = 0;
  for (;;) {
    const ssize_t got = pread(descriptor, chunk, sizeof chunk, at);
    if (got <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
    at += got;
  }
  return bytes;
}

class FailureChannelTest : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(FailureChannelTest, RecordsReachOnlyAFile) {
  const ChannelCase& row = GetParam();
  int named = -1;    // what the variable names, in the child
  int watched = -1;  // where the parent looks for records afterwards
  std::vector<int> opened;
  ScratchDir scratch("failure-channel");
  switch (row.channel) {
    case Channel::StandardOutputOnAPipe:
    case Channel::Pipe:
    case Channel::ReaderClosedPipe: {
      int ends[2];
      ASSERT_EQ(pipe(ends), 0);
      opened = {ends[0], ends[1]};
      named = ends[1];
      watched = ends[0];
      break;
    }
    case Channel::Terminal: {
      const int master = posix_openpt(O_RDWR | O_NOCTTY);
      ASSERT_GE(master, 0);
      ASSERT_EQ(grantpt(master), 0);
      ASSERT_EQ(unlockpt(master), 0);
      const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
      ASSERT_GE(slave, 0);
      opened = {master, slave};
      named = slave;
      watched = master;
      break;
    }
    case Channel::Socket: {
      int ends[2];
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
      opened = {ends[0], ends[1]};
      named = ends[1];
      watched = ends[0];
      break;
    }
    case Channel::Memfd:
      named = memfd_create("failure-channel-test", MFD_CLOEXEC);
      ASSERT_GE(named, 0);
      ASSERT_EQ(fcntl(named, F_SETFL, fcntl(named, F_GETFL) | O_APPEND), 0);
      opened = {named};
      watched = named;
      break;
    case Channel::TemporaryFile:
      named = open((scratch.path() + "/records").c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC,
                   0600);
      ASSERT_GE(named, 0);
      opened = {named};
      watched = named;
      break;
  }

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (row.channel == Channel::ReaderClosedPipe) close(watched);
    if (row.channel == Channel::StandardOutputOnAPipe) {
      if (dup2(named, STDOUT_FILENO) < 0) _exit(5);
      named = STDOUT_FILENO;
    }
    ScanInChild(named, row.scans);
  }
  if (row.channel == Channel::ReaderClosedPipe) {
    close(watched);  // no reader left anywhere
    opened = {named};
    watched = -1;
  }
  EXPECT_EQ(WaitForChild(child, 120), 0) << "128 + 13 is SIGPIPE; -1 a Scan that never returned";

  if (row.recordsArrive) {
    uint8_t expected[kV3FailureRecordSize];
    WriteV3FailureRecord(V3Failure::SecuredRequestUnanswered, kAgent, expected);
    std::vector<uint8_t> all;
    for (int i = 0; i < row.scans; ++i) all.insert(all.end(), expected, expected + sizeof expected);
    EXPECT_EQ(Contents(watched), all);
  } else if (watched >= 0) {
    EXPECT_EQ(Waiting(watched), 0) << "records written where no host reads them";
  }
  for (const int descriptor : opened) close(descriptor);
}

// More than a pipe's 64 KiB of records: a pipe never read would stall the
// 8193rd Scan if anything were written to it.
constexpr int kMoreThanAPipeHolds = 9000;

INSTANTIATE_TEST_SUITE_P(
    Descriptors, FailureChannelTest,
    ::testing::Values(
        ChannelCase{"StandardOutputOnAPipe", Channel::StandardOutputOnAPipe, 3, false},
        ChannelCase{"Terminal", Channel::Terminal, 3, false},
        ChannelCase{"Socket", Channel::Socket, 3, false},
        ChannelCase{"PipeWhoseReaderClosed", Channel::ReaderClosedPipe, 3, false},
        ChannelCase{"PipeNeverRead", Channel::Pipe, kMoreThanAPipeHolds, false},
        ChannelCase{"ScanhostsMemfd", Channel::Memfd, 3, true},
        ChannelCase{"ScanhostsMemfdManyScans", Channel::Memfd, kMoreThanAPipeHolds, true},
        ChannelCase{"TemporaryFile", Channel::TemporaryFile, 3, true}),
    CaseName());

}  // namespace
