// The store's tables, the same for both engines, and their version.
#pragma once

#include <string>

#include "scanhost/store/store_connection.h"

// The version this scanhost writes and reads; an older store is brought up
// to it in place.
constexpr int kStoreSchemaVersion = 2;

// The CREATE statements in `dialect`, separated by ";\n".
std::string StoreSchemaText(SqlDialect dialect);

// Creates the tables on first use, upgrades an older store in place and
// checks the version of those there, all in one locked transaction: false
// with the reason in `error` when the store is of a newer version (or not a
// store).
bool EnsureStoreSchema(StoreConnection& connection, std::string* error);
