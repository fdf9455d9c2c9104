// The modules' session: Init of every module, and Finalize then unloading
// when the run is over, on every way out. A run interrupted while calls are
// still inside the modules abandons it instead.
#pragma once

#include "scanhost/modules/plugin_set.h"

class ModuleSession {
 public:
  explicit ModuleSession(PluginList& plugins) : plugins_(plugins) {}
  // Finalize of every started module, then every module unloaded.
  ~ModuleSession();
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;

  // Init of every module; false, said, when one refused (those already
  // started are finalized).
  bool Start();

  // Ends the process with `status` while calls may still be inside the
  // modules: no Finalize, no unloading and no exit handlers, which would
  // pull the code from under those calls. The outputs are flushed first.
  [[noreturn]] void Abandon(int status);

 private:
  PluginList& plugins_;
  bool started_ = false;
};
