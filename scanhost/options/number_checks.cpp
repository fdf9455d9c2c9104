// PlainNumber and Between.
#include "scanhost/options/number_checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string PlainNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string plain = text;
  plain.erase(plain.find_last_not_of('0') + 1);
  if (plain.back() == '.') plain.pop_back();
  return plain;
}

CLI::Validator Between(double low, double high) {
  const std::string range = PlainNumber(low) + " to " + PlainNumber(high);
  return CLI::Validator(
      [low, high, range](std::string& input) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(input.c_str(), &end);
        if (input.empty() || *end != '\0' || !std::isfinite(value))
          return input + " is not a number";
        if (value < low || value > high) return "Value " + input + " not in range " + range;
        return "";
      },
      "NUMBER in " + range);
}
