// The exit statuses of scanhost, as the run decides them (a signal aside).
#pragma once

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDifferences = 3;  // --compare: the scan differs from the earlier one
