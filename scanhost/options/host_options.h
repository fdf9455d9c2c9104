// HostOptions: what the command line asks of a run, as plain settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/options/snmp_options.h"
#include "scanhost/targets/address_shard.h"

// One -o file and the name of the format written to it.
struct OutputFile {
  std::string path;  // kStandardOutput: standard output
  std::string format;
};

// The -o name of standard output.
constexpr const char* kStandardOutput = "-";

struct HostOptions {
  std::vector<std::string> targets;       // from the arguments, split
  std::vector<std::string> inputLists;    // -iL files, read with the targets
  std::vector<std::string> excluded;      // --exclude, split
  std::vector<std::string> excludeFiles;  // --exclude-file
  std::vector<std::string> plugins;       // --plugin, in the given order
  std::vector<std::string> pluginDirs;    // --plugin-dir
  bool listPlugins = false;
  std::string optionsOf;  // --options NAME
  size_t threads = 0;     // 0: the default for the scan's size
  int32_t textSize = 1024;
  std::string format = "table";          // of standard output (also -o -), of files
                                         // without an extension, of all when given
  std::vector<OutputFile> outputs;       // -o, repeatable; none: standard output
  std::string command;                   // the command line, quoted for a shell
  std::string title;                     // --title: the html page's heading
  std::string only;                      // --only COLUMN
  std::string columns;                   // --columns LIST; empty: every column
  std::vector<std::string> vendorFiles;  // --vendor-file; empty: ieee-data's files
  std::string enterpriseFile;            // --enterprise-file; empty: libwireshark-data's
  bool all = false;                      // --all: list silent addresses too
  bool noNames = false;                  // -n: no Name column, no reverse lookups
  bool csvSafe = false;                  // --csv-safe
  bool verbose = false;                  // -v
  size_t maxWidth = 0;                   // table cells cut beyond this; 0: never
  bool quiet = false;
  bool allowLarge = false;
  double rate = 0;           // --rate: addresses begun per second; 0: no bound
  bool noDiscovery = false;  // -Pn: every address gets the module calls
  std::string device;        // -e IFACE: the interface of discovery
  SnmpOptions snmp;          // handed to the SNMP modules (unset: their own)
  std::string compareWith;   // --compare OLD: an earlier scan's file, or kCompareLast
  std::string store;         // --store TARGET: an SQLite file or a PostgreSQL database
  std::string site;          // --site NAME, recorded with the scan
  std::string history;       // --history ADDRESS|MAC: print it from the store, no scan
  std::string shardText;     // --shard K/N as given; empty: the whole range
  Shard shard;               // its value
};

// --compare's word for the store's last observation of each address.
constexpr const char* kCompareLast = "last";
