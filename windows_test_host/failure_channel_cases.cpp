// PROBE_SNMP_FAILURE_FD on Windows: the number is a handle, and an SNMPv3
// failure's record goes only to a disk file's; a pipe, read or not, gets
// nothing and never holds up the Scan. The failure is run-tests.sh's snmpd
// answering an unknown user with a Report.
#include <windows.h>

#include <cstring>
#include <string>

#include "windows_test_host/host_cases.h"
#include "windows_test_host/test_network.h"

namespace {

enum class Channel { DiskFile, Pipe, PipeWithoutReader };

struct ChannelCase {
  const char* name;
  Channel channel;
};

const ChannelCase kChannelCases[] = {
    {"failure record in a disk file", Channel::DiskFile},
    {"no failure record in a pipe", Channel::Pipe},
    {"a pipe without reader holds up nothing", Channel::PipeWithoutReader},
};

const char* const kVariables[] = {"PROBE_SNMP_VERSION",       "PROBE_SNMP_USER",
                                  "PROBE_SNMP_AUTH_PROTOCOL", "PROBE_SNMP_AUTH_PASSWORD",
                                  "PROBE_SNMP_WAIT",          "PROBE_SNMP_FAILURE_FD"};

// Init and one Scan of an unknown user with the channel named; false when
// either returned anything but 1.
bool ScanUnknownUser(PluginUnderTest& plugin, HANDLE channel, CaseCheck& check) {
  const char* values[] = {"3", "win-nobody", "MD5", "md5-secret-1", "3", nullptr};
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(channel));
  values[5] = handle.c_str();
  for (int i = 0; i < 6; ++i) SetEnvironmentVariableA(kVariables[i], values[i]);
  const int32_t init = plugin.library->Init();
  check.Expect(init == 1, "Init returned " + std::to_string(init));
  char text[256] = {};
  const int32_t result = plugin.library->Scan(kAgentAddress, text, sizeof text);
  check.Expect(result == 1, "Scan returned " + std::to_string(result));
  plugin.library->Finalize();
  for (const char* name : kVariables) SetEnvironmentVariableA(name, nullptr);
  return init == 1 && result == 1;
}

void RunDiskFile(PluginUnderTest& plugin, CaseCheck& check) {
  char folder[MAX_PATH];
  char path[MAX_PATH];
  if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "pfc", 0, path) == 0) {
    check.Expect(false, "no temporary file");
    return;
  }
  const HANDLE file =
      CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  check.Expect(file != INVALID_HANDLE_VALUE, "CreateFileA failed");
  if (file == INVALID_HANDLE_VALUE) return;
  ScanUnknownUser(plugin, file, check);
  uint8_t record[16] = {};
  DWORD got = 0;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  ReadFile(file, record, sizeof record, &got, nullptr);
  check.Expect(got == 8, "the file holds " + std::to_string(got) + " bytes, not one record");
  check.Expect(
      record[0] == 'v' && record[1] == '3' && std::memcmp(record + 4, &kAgentAddress, 4) == 0,
      "the record is not the agent's");
  CloseHandle(file);
}

void RunPipe(PluginUnderTest& plugin, bool readerLeft, CaseCheck& check) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  check.Expect(CreatePipe(&reader, &writer, nullptr, 0) != 0, "CreatePipe failed");
  if (reader == nullptr) return;
  if (!readerLeft) {
    CloseHandle(reader);
    reader = nullptr;
  }
  ScanUnknownUser(plugin, writer, check);
  if (reader != nullptr) {
    DWORD waiting = 1;
    PeekNamedPipe(reader, nullptr, 0, nullptr, &waiting, nullptr);
    check.Expect(waiting == 0, std::to_string(waiting) + " bytes written to the pipe");
    CloseHandle(reader);
  }
  CloseHandle(writer);
}

}  // namespace

void RunFailureChannelCases(PluginSet& plugins, CaseReport& report) {
  PluginUnderTest& plugin = plugins.agentname;
  for (const ChannelCase& row : kChannelCases) {
    CaseCheck check(std::string(plugin.name) + " " + row.name);
    if (!plugin.problem().empty()) {
      report.NotRun(check.name(), plugin.problem());
      continue;
    }
    switch (row.channel) {
      case Channel::DiskFile:
        RunDiskFile(plugin, check);
        break;
      case Channel::Pipe:
        RunPipe(plugin, true, check);
        break;
      case Channel::PipeWithoutReader:
        RunPipe(plugin, false, check);
        break;
    }
    ExpectCdecl(plugin, check);
    report.Record(check);
  }
}
