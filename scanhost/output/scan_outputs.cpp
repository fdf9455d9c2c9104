// ScanOutputs: the files opened, their writers, their failures.
#include "scanhost/output/scan_outputs.h"

#include <errno.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "scanhost/output/output_formats.h"
#include "scanhost/output/terminal.h"
#include "util/diagnostics.h"
#include "util/regular_file.h"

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
    // A regular file is written beside it and renamed at the end: the file it
    // replaces (maybe the scan --compare reads) stays whole until then. A
    // device, FIFO or link is written in place: renaming over it would
    // replace it.
    const bool staged = ReplaceableByRename(output.path);
    const std::string written = staged ? output.path + kPartialSuffix : output.path;
    auto file = std::make_unique<std::ofstream>(written, std::ios::binary | std::ios::trunc);
    if (!*file) {
      Complain("cannot write " + output.path + ": " + std::strerror(errno));
      return false;
    }
    if (staged) renames_.emplace_back(written, output.path);
    writers.push_back(FormatNamed(output.format)->make(*file, writing));
    names_.push_back(output.path);
    outs_.push_back(file.get());
    files_.push_back(std::move(file));
  }
  if (asked.files.empty()) toStandardOutput(asked.format);
  writer_ = writers.size() == 1 ? std::move(writers[0]) : MakeFanOutWriter(std::move(writers));
  return true;
}

bool ScanOutputs::Finish() {
  bool done = true;
  Failed();  // the state of every file, kept before they close
  for (auto& file : files_) file->close();
  // Closed files are no longer flushed nor checked.
  for (size_t i = outs_.size(); i-- > 0;)
    if (outs_[i] != &std::cout) {
      outs_.erase(outs_.begin() + static_cast<long>(i));
      names_.erase(names_.begin() + static_cast<long>(i));
    }
  for (const auto& rename : renames_) {
    if (failed_ || std::rename(rename.first.c_str(), rename.second.c_str()) == 0) continue;
    if (!failed_) failure_ = "cannot write " + rename.second + ": " + std::strerror(errno);
    failed_ = true;
    done = false;
  }
  Discard();
  return done && !failed_;
}

void ScanOutputs::Discard() {
  for (auto& file : files_) file->close();
  for (const auto& rename : renames_) std::remove(rename.first.c_str());
  renames_.clear();
}

ScanOutputs::~ScanOutputs() { Discard(); }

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
