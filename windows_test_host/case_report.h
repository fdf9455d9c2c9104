// The test host's bookkeeping: one named case at a time, each passed, failed
// with what was wrong, or skipped with why it could not be judged here, and
// the closing "N passed, N failed, N skipped" line.
#pragma once

#include <string>

// What one case found wrong; empty when it passed.
class CaseCheck {
 public:
  explicit CaseCheck(std::string name) : name_(std::move(name)) {}
  void Expect(bool holds, const std::string& what) {
    if (!holds) failures_ += (failures_.empty() ? "" : "; ") + what;
  }
  // The case cannot be judged in this environment; a failure still counts.
  void SkipBecause(const std::string& reason) { skipReason_ = reason; }
  const std::string& name() const { return name_; }
  const std::string& failures() const { return failures_; }
  const std::string& skipReason() const { return skipReason_; }

 private:
  std::string name_;
  std::string failures_;
  std::string skipReason_;
};

class CaseReport {
 public:
  void Record(const CaseCheck& check);
  // A case that could not run, e.g. because its DLL was not built: a failure.
  void NotRun(const std::string& name, const std::string& reason);
  void PrintSummary() const;
  int failed() const { return failed_; }

 private:
  int passed_ = 0;
  int failed_ = 0;
  int skipped_ = 0;
};

// The text as C source would spell it, for messages about mismatches.
std::string Quoted(const std::string& text);
