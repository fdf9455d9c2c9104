// Where the rows go: each -o file with the writer of its format, standard
// output when no file is named or -o - names it; a failed write is said
// once and stops the scan.
#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "scanhost/options/host_options.h"
#include "scanhost/output/row_writer.h"

// What the command line asks of the outputs.
struct OutputSettings {
  std::vector<OutputFile> files;  // -o; none: standard output
  std::string format;             // of standard output, and of files without an extension
  size_t maxWidth = 0;            // table cells cut beyond this; 0: never
  bool csvSafe = false;
};

// Each -o file is written under its name with this added, then renamed.
constexpr char kPartialSuffix[] = ".partial";

class ScanOutputs {
 public:
  ScanOutputs() = default;
  ScanOutputs(ScanOutputs&&) = default;
  ScanOutputs& operator=(ScanOutputs&&) = default;
  // Files never finished are removed; the ones they would replace stay.
  ~ScanOutputs();
  // Opens every -o file and gives each its writer; standard output gets one
  // when there is no file or -o - names it. False, said, when a file cannot
  // be written.
  bool Open(const OutputSettings& asked);

  RowWriter& Writer() { return *writer_; }
  // Rows stream to the terminal of the progress line.
  bool SharesTerminal() const { return sharesTerminal_; }
  // What the table on the terminal left out to fit ("left out Aliases ... to
  // fit 80 columns ..."), said when the table was written; "" for nothing.
  std::string LeftOut() const { return *leftOut_; }
  void Flush();
  // After the record is written (also after an interrupt): each file takes
  // its name, replacing what was there. False, said, when one could not.
  bool Finish();
  // Removes the files not finished; the earlier ones stay.
  void Discard();
  // Whether an output has failed; the first failure seen is kept with its
  // reason. Says nothing.
  bool Failed();
  // Says the failure, once, if there is one.
  void SayFailed();

 private:
  std::vector<std::string> names_;  // of each output, as messages name it
  std::vector<std::unique_ptr<std::ofstream>> files_;
  std::vector<std::pair<std::string, std::string>> renames_;  // (written, its name)
  std::vector<std::ostream*> outs_;
  std::unique_ptr<RowWriter> writer_;
  bool failed_ = false;
  std::string failure_;  // "cannot write FILE: REASON"
  bool failureSaid_ = false;
  bool sharesTerminal_ = false;
  // Shared with the writers' notice, which outlives no ScanOutputs but may
  // be moved with it.
  std::shared_ptr<std::string> leftOut_ = std::make_shared<std::string>();
};
