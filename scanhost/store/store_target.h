// What --store names: a PostgreSQL database (a postgresql:// URI or a libpq
// connection string such as "host=/run/pg dbname=scans") or else the path of
// an SQLite file.
#pragma once

#include <memory>
#include <string>

#include "scanhost/store/store_connection.h"

// Whether `target` names a PostgreSQL database.
bool NamesPostgres(const std::string& target);

// `target` as messages show it: its password masked, safe for a terminal.
std::string StoreName(const std::string& target);

// Opens the store and readies its schema. Null with a message naming the
// store and --store in `error`.
std::unique_ptr<StoreConnection> OpenStore(const std::string& target, std::string* error);
