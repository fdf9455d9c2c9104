// A scratch PostgreSQL cluster for a test: initdb in a temporary folder as
// the postgres user, listening only on a unix socket in that folder; stopped
// and removed by the destructor, also when the test fails.
#pragma once

#include <string>

class PostgresServer {
 public:
  // Empty when the server can run here; else why not (to skip the test).
  static std::string Unavailable();

  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  bool Started() const { return started_; }
  // A new empty database's libpq connection string.
  std::string NewDatabase();
  // Stops the server at once (pg_ctl stop -m immediate).
  void Stop();

 private:
  std::string dir_;
  bool started_ = false;
  int databases_ = 0;
};
