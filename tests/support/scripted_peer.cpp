// ScriptedPeer: a ChildProcess whose output is read for "ready".
#include "tests/support/scripted_peer.h"

#include <chrono>
#include <thread>

#include "tests/support/text_files.h"

ScriptedPeer::ScriptedPeer(const std::vector<std::string>& argv, const std::string& name)
    : dir_(name) {
  process_ = std::make_unique<ChildProcess>(argv, std::vector<std::string>{}, dir_.File("out.log"));
}

bool ScriptedPeer::WaitUntilReady() {
  for (int i = 0; i < 100 && process_->Running(); ++i) {
    if (log().find("ready") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::string ScriptedPeer::log() const { return ReadWholeFile(dir_.File("out.log")); }
