// The program's one voice on standard error: messages and warnings always,
// the -v notes only when asked for. Verbose() is a query that prints nothing.
#pragma once

#include <string>

// What starts each line the program says.
constexpr char kComplaintPrefix[] = "scanhost: ";

// kComplaintPrefix, MESSAGE and a line end.
void Complain(const std::string& message);

// Whether -v asked for the notes; set once, before the scan's threads start.
void SetVerbose(bool verbose);
bool Verbose();

// A -v note: said as Complain says it, only under -v.
void Note(const std::string& note);
