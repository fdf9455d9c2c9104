// The command line of scanhost, parsed into plain settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/row_writer.h"

// One -o file and the format written to it.
struct OutputFile {
  std::string path;
  OutputFormat format;
};

struct HostOptions {
  std::vector<std::string> targets;       // from the arguments, split
  std::vector<std::string> inputLists;    // -iL files, read with the targets
  std::vector<std::string> excluded;      // --exclude, split
  std::vector<std::string> excludeFiles;  // --exclude-file
  std::vector<std::string> plugins;       // --plugin, in the given order
  std::vector<std::string> pluginDirs;    // --plugin-dir
  bool listPlugins = false;
  std::string optionsOf;                  // --options NAME
  size_t threads = 0;                     // 0: the default for the scan's size
  int32_t textSize = 1024;
  OutputFormat format = OutputFormat::Table;  // of standard output, and of files whose
                                              // extension names no format
  std::vector<OutputFile> outputs;        // -o, repeatable; none: standard output
  std::string command;                    // the command line, quoted for a shell
  std::string only;                       // --only COLUMN
  std::string columns;                    // --columns LIST; empty: every column
  std::vector<std::string> vendorFiles;   // --vendor-file; empty: ieee-data's files
  bool all = false;                       // --all: list silent addresses too
  bool noNames = false;                   // -n: no Name column, no reverse lookups
  bool csvSafe = false;                   // --csv-safe
  bool verbose = false;                   // -v
  size_t maxWidth = 0;                    // table cells cut beyond this; 0: never
  bool quiet = false;
  bool allowLarge = false;
  double rate = 0;                        // --rate: addresses begun per second; 0: no bound
  bool noDiscovery = false;               // -Pn: every address gets the module calls
  std::string device;                     // -e IFACE: the interface of discovery
  // SNMP settings handed to the SNMP modules (unset: the modules' own).
  bool communitySet = false;
  std::string community;                  // --community
  // Kept as given: the modules read the same texts from the environment.
  bool snmpWaitSet = false;
  std::string snmpWait;                   // --snmp-wait SECONDS
  bool snmpRetriesSet = false;
  std::string snmpRetries;                // --snmp-retries N
  // The version and the SNMPv3 user; each unset one may come from its
  // variable in the environment (the passwords best do).
  struct SnmpText {
    bool set = false;
    std::string text;
  };
  SnmpText snmpVersion;                   // --snmp-version 1|2c|3
  SnmpText snmpUser;                      // --snmp-user NAME
  SnmpText snmpAuthProtocol;              // --snmp-auth-protocol
  SnmpText snmpAuthPassword;              // --snmp-auth-password
  SnmpText snmpPrivProtocol;              // --snmp-priv-protocol
  SnmpText snmpPrivPassword;              // --snmp-priv-password
};

// Exit statuses of the command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// What is wrong with the SNMP settings (a message naming the option), or
// null when they are fine or unset. The version and user settings not given
// as options are taken from the environment, as the modules will.
const char* SnmpSettingsProblem(const HostOptions& options);

// The program's version, as --version and the JSON and HTML outputs give it.
const char* ScanhostVersion();

// Parses argv. Returns -1 when the program should go on with `options`, or
// the exit status when it has already done all it should (--help, --version,
// a usage error, reported on standard error).
int ParseHostOptions(int argc, char** argv, HostOptions* options);
