// The crash line, built without the help of the C library.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "scanhost/modules/crash_report.h"

namespace {

TEST(CrashLine, NamesTheModuleTheAddressAndTheSignal) {
  char line[160];
  const uint32_t address = 0x0d0012c6;  // 198.18.0.13 in network order
  const size_t length = FormatCrashLine(line, sizeof line, SIGSEGV, "/opt/m/crashy.so", address);
  EXPECT_EQ(std::string(line, length),
            "scanhost: module /opt/m/crashy.so crashed (SIGSEGV) while scanning 198.18.0.13\n");
  EXPECT_EQ(std::string(line), std::string(line, length));
  const size_t outside = FormatCrashLine(line, sizeof line, SIGABRT, nullptr, 0);
  EXPECT_EQ(std::string(line, outside), "scanhost: crashed (SIGABRT) outside any module's Scan\n");
  // A tiny buffer is cut, never overrun.
  char tiny[12];
  EXPECT_EQ(FormatCrashLine(tiny, sizeof tiny, SIGSEGV, "m.so", address), sizeof tiny - 1);
}

}  // namespace
