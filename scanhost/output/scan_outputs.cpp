// ScanOutputs: the files opened, their writers, their failures.
#include "scanhost/output/scan_outputs.h"

#include <errno.h>

#include <cstring>
#include <iostream>

#include "scanhost/output/output_formats.h"
#include "scanhost/output/terminal.h"
#include "util/diagnostics.h"

bool ScanOutputs::Open(const OutputSettings& asked) {
  std::vector<std::unique_ptr<RowWriter>> writers;
  WriterSettings writing;
  writing.maxWidth = asked.maxWidth;
  writing.csvSafe = asked.csvSafe;
  // What the table leaves out, even under -q; the closing line repeats it,
  // since the header and this line scroll away above a long table.
  writing.notice = [leftOut = leftOut_](const std::string& notice) {
    Complain(notice);
    *leftOut = notice;
  };
  const auto toStandardOutput = [&](const std::string& formatName) {
    WriterSettings settings = writing;
    const bool onTerminal = StandardOutputIsTerminal();
    settings.lineWidth = onTerminal ? StandardOutputColumns() : 0;
    settings.terminal = onTerminal;
    const OutputFormat* format = FormatNamed(formatName);
    writers.push_back(format->make(std::cout, settings));
    names_.push_back("standard output");
    outs_.push_back(&std::cout);
    sharesTerminal_ = onTerminal && format->streams;
  };
  for (const OutputFile& output : asked.files) {
    if (output.path == kStandardOutput) {
      toStandardOutput(output.format);
      continue;
    }
    auto file = std::make_unique<std::ofstream>(output.path, std::ios::binary | std::ios::trunc);
    if (!*file) {
      Complain("cannot write " + output.path + ": " + std::strerror(errno));
      return false;
    }
    writers.push_back(FormatNamed(output.format)->make(*file, writing));
    names_.push_back(output.path);
    outs_.push_back(file.get());
    files_.push_back(std::move(file));
  }
  if (asked.files.empty()) toStandardOutput(asked.format);
  writer_ = writers.size() == 1 ? std::move(writers[0]) : MakeFanOutWriter(std::move(writers));
  return true;
}

void ScanOutputs::Flush() {
  for (std::ostream* out : outs_) out->flush();
}

bool ScanOutputs::Failed() {
  if (failed_) return true;
  for (size_t i = 0; i < outs_.size(); ++i) {
    if (*outs_[i]) continue;
    // Kept now: the failed write has just set errno.
    const int error = errno;
    failed_ = true;
    failure_ = "cannot write " + names_[i] +
               (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
    return true;
  }
  return false;
}

void ScanOutputs::SayFailed() {
  if (!Failed() || failureSaid_) return;
  failureSaid_ = true;
  Complain(failure_);
}
