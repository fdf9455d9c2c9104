// What the discovery tests over namespaces share: names of their own, shell
// steps, and the launcher that runs scanhost without raw-socket rights.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// Namespace and link names starting with `tag`, unique per build tree and run.
inline std::string LabPrefix(const char* tag) {
  return std::string(tag) + DISCOVERY_LAB_SUFFIX + std::to_string(getpid() % 100000);
}

// Runs `command` in sh, stopping at its first failing step; its status.
inline int RunScript(const std::string& command) {
  return std::system(("set -e; " + command).c_str());
}

// Runs a clean-up script whatever is left to remove.
inline void RemoveAll(const std::string& script) {
  const int removed = std::system(("{ " + script + "; } 2>/dev/null; true").c_str());
  (void)removed;  // whatever was left is gone either way
}

// Put before a command: it runs as nobody, without raw-socket rights.
inline const std::vector<std::string> kAsNobody{"setpriv", "--reuid=nobody", "--regid=nogroup",
                                                "--clear-groups", "--"};
