// Checks of numeric options whose messages read as a person writes numbers.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

// A number as a person writes it: 0.001, 1000000, 2.5.
std::string PlainNumber(double value);

// CLI::Range for fractional bounds, whose message CLI11 would write as
// "0.001000 to 1000000.000000".
CLI::Validator Between(double low, double high);
