// A scripted peer of a test (a Python script playing agents or hostile
// hosts): started, waited for until it prints "ready", stopped with the
// object; what it prints is kept in a scratch folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

class ScriptedPeer {
 public:
  // Starts `argv`, its output in a scratch folder named `name`.
  ScriptedPeer(const std::vector<std::string>& argv, const std::string& name);

  // True once it printed "ready"; waits at most 10 s.
  bool WaitUntilReady();
  // What it printed so far.
  std::string log() const;

 private:
  ScratchDir dir_;
  std::unique_ptr<ChildProcess> process_;
};
