// NamesPostgres, StoreName and OpenStore.
#include "scanhost/store/store_target.h"

#include <regex>

#include "scanhost/output/text_escaping.h"
#include "scanhost/store/store_schema.h"

bool NamesPostgres(const std::string& target) {
  return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0 ||
         target.find('=') != std::string::npos;
}

std::string StoreName(const std::string& target) {
  std::string name = target;
  if (NamesPostgres(target)) {
    // user:SECRET@host, and password=SECRET in either form.
    name = std::regex_replace(name, std::regex("(://[^:/@]*:)[^@/]*@"), "$1***@");
    name = std::regex_replace(name, std::regex("(password=)('[^']*'|[^ &]*)"), "$1***");
  }
  return TerminalText(name);
}

std::unique_ptr<StoreConnection> OpenStore(const std::string& target, std::string* error) {
  std::string why;
  const bool postgres = NamesPostgres(target);
  std::unique_ptr<StoreConnection> connection =
      postgres ? OpenPostgresStore(target, &why) : OpenSqliteStore(target, &why);
  if (connection && !EnsureStoreSchema(*connection, &why)) connection.reset();
  if (!connection)
    *error = "--store " + StoreName(target) + ": " +
             (postgres ? "cannot use the PostgreSQL database: " : "cannot use the SQLite file: ") +
             TerminalText(why);
  return connection;
}
