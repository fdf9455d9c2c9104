// The table of output formats and its readers.
#include "scanhost/output/output_formats.h"

#include <cctype>

namespace {

std::unique_ptr<RowWriter> MakeJson(std::ostream& out, const WriterSettings&) {
  return MakeJsonWriter(out, false);
}
std::unique_ptr<RowWriter> MakeJsonLines(std::ostream& out, const WriterSettings&) {
  return MakeJsonWriter(out, true);
}
std::unique_ptr<RowWriter> MakeHtml(std::ostream& out, const WriterSettings&) {
  return MakeHtmlWriter(out);
}

const OutputFormat kOutputFormats[] = {
    {"table", {".txt", nullptr}, false, MakeTableWriter},
    {"csv", {".csv", nullptr}, true, MakeCsvWriter},
    {"json", {".json", nullptr}, true, MakeJson},
    {"jsonl", {".jsonl", nullptr}, true, MakeJsonLines},
    {"html", {".html", ".htm"}, true, MakeHtml},
};

}  // namespace

const OutputFormat* FormatNamed(const std::string& name) {
  for (const OutputFormat& format : kOutputFormats)
    if (name == format.name) return &format;
  return nullptr;
}

std::string FileExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

const OutputFormat* FormatOfFile(const std::string& path) {
  const std::string extension = FileExtension(path);
  if (extension.empty()) return nullptr;
  for (const OutputFormat& format : kOutputFormats)
    for (const char* each : format.extensions)
      if (each != nullptr && extension == each) return &format;
  return nullptr;
}

std::vector<std::string> FormatNameList() {
  std::vector<std::string> names;
  for (const OutputFormat& format : kOutputFormats) names.push_back(format.name);
  return names;
}

std::string FormatExtensionsText() {
  std::vector<std::string> pieces;
  for (const OutputFormat& format : kOutputFormats)
    for (const char* each : format.extensions) {
      if (each == nullptr) continue;
      // An extension that is not the format's name says the name.
      const bool sayName = each == format.extensions[0] && std::string(each + 1) != format.name;
      pieces.push_back(std::string(each) + (sayName ? std::string(" (") + format.name + ")" : ""));
    }
  std::string text;
  for (size_t i = 0; i < pieces.size(); ++i)
    text += (i == 0 ? "" : i + 1 == pieces.size() ? " or " : ", ") + pieces[i];
  return text;
}
