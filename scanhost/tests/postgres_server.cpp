// PostgresServer.
#include "scanhost/tests/postgres_server.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

const std::string kBin = "/usr/lib/postgresql/15/bin/";

int Shell(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

std::string PostgresServer::Unavailable() {
  if (geteuid() != 0) return "needs root (to run PostgreSQL as the postgres user)";
  if (access((kBin + "initdb").c_str(), X_OK) != 0) return "no " + kBin + "initdb";
  if (getpwnam("postgres") == nullptr) return "no postgres user";
  return "";
}

PostgresServer::PostgresServer() {
  char pattern[] = "/tmp/scanhost-store-pg-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  dir_ = pattern;
  const passwd* user = getpwnam("postgres");
  if (user == nullptr || chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0) return;
  const std::string as = "runuser -u postgres -- ";
  started_ = Shell(as + kBin + "initdb -D " + dir_ + "/data -A trust -U postgres -E UTF8 " +
                   "--no-sync >" + dir_ + "/initdb.log 2>&1") == 0 &&
             Shell(as + kBin + "pg_ctl -D " + dir_ + "/data -l " + dir_ +
                   "/server.log -w -o \"-c listen_addresses='' -k " + dir_ +
                   " -c fsync=off\" start >/dev/null 2>&1") == 0;
}

PostgresServer::~PostgresServer() {
  Stop();
  if (!dir_.empty()) Shell("rm -rf " + dir_);
}

void PostgresServer::Stop() {
  if (!started_) return;
  started_ = false;
  Shell("runuser -u postgres -- " + kBin + "pg_ctl -D " + dir_ +
        "/data -m immediate -w stop >/dev/null 2>&1");
}

std::string PostgresServer::NewDatabase() {
  const std::string name = "store" + std::to_string(++databases_);
  Shell("runuser -u postgres -- " + kBin + "createdb -h " + dir_ + " " + name + " >/dev/null 2>&1");
  return "host=" + dir_ + " dbname=" + name + " user=postgres";
}
