// ModuleSession.
#include "scanhost/run/module_session.h"

#include <unistd.h>

#include <cstdio>

ModuleSession::~ModuleSession() {
  if (started_) FinalizePlugins(plugins_);
  plugins_.clear();
}

bool ModuleSession::Start() {
  started_ = StartPlugins(plugins_);
  return started_;
}

void ModuleSession::Abandon(int status) {
  std::fflush(nullptr);
  _exit(status);
}
