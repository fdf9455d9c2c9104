// A scripted LookupAliases and resolver steps: the core tests choose the
// host entry, the configuration files and DNS's reply.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reverse_dns/alias_lookup.h"
#include "reverse_dns/resolver_io.h"

// The host entry as the tests write it; the fake packs it into AliasLookup.
struct ScriptedEntry {
  bool found = false;
  std::vector<std::string> aliases;
  std::string name;
};

struct ScriptedAliases {
  ScriptedEntry answer;
  int calls = 0;
  uint32_t address = 0;  // what the last call received
  // Files not scripted read as failed; no reply as no DNS answer.
  FileRead nsswitchRead = FileRead::Failed;
  std::string nsswitch;
  FileRead hostsRead = FileRead::Failed;
  std::string hosts;
  std::vector<unsigned char> reply;
  int queries = 0;
  std::string question;  // what the last query asked
};

extern ScriptedAliases scriptedAliases;
