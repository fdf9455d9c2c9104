// The JSON and JSON Lines readers of an earlier scan, streamed: the parser
// hands each token over and only the rows are kept.
#pragma once

#include <istream>
#include <string>

#include "scanhost/compare/old_scan.h"

// {"rows":[...],"scan":{...}} from `in`. Rows are appended unsorted.
bool ReadJsonScan(std::istream& in, OldScan* scan, std::string* problem);

// One row object per line, then one {"scan":{...}} line, from `in`.
bool ReadJsonLinesScan(std::istream& in, OldScan* scan, std::string* problem);

// Whether `line` (the file's first) is one of JSON Lines: a whole JSON
// value, not a document with "rows" written on one line.
bool IsJsonLinesLine(const std::string& line);

// Appends a row of `address` (as the writers spell it), refusing any other
// text; `where` names the row in the problem.
bool AddOldRow(const std::string& address, std::vector<std::string> cells, const std::string& where,
               OldScan* scan, std::string* problem);
