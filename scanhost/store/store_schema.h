// The store's tables, the same for both engines, and their version.
#pragma once

#include <string>

#include "scanhost/store/store_connection.h"

// The version this scanhost writes and reads.
constexpr int kStoreSchemaVersion = 1;

// The CREATE statements in `dialect`, separated by ";\n".
std::string StoreSchemaText(SqlDialect dialect);

// Creates the tables on first use and checks the version of those there:
// false with the reason in `error` when the store is of a newer version
// (or not a store).
bool EnsureStoreSchema(StoreConnection& connection, std::string* error);
