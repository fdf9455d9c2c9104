// Where the rows go: each -o file with the writer of its format, standard
// output when no file is named or -o - names it; a failed write is said
// once and stops the scan.
#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "scanhost/options/host_options.h"
#include "scanhost/output/row_writer.h"

class ScanOutputs {
 public:
  // Opens every -o file and gives each its writer; standard output gets one
  // when there is no file or -o - names it. False, said, when a file cannot
  // be written.
  bool Open(const HostOptions& options);

  RowWriter& Writer() { return *writer_; }
  // Rows stream to the terminal of the progress line.
  bool SharesTerminal() const { return sharesTerminal_; }
  void Flush();
  // Whether the output has failed; the first time, says so with the reason
  // (the failed write has just set errno).
  bool Failed();

 private:
  std::vector<std::string> names_;  // of each output, as messages name it
  std::vector<std::unique_ptr<std::ofstream>> files_;
  std::vector<std::ostream*> outs_;
  std::unique_ptr<RowWriter> writer_;
  bool failed_ = false;
  bool sharesTerminal_ = false;
};
