#include "host/ReportLogText.h"

#include <sstream>

namespace zrhost {

namespace {

// The engine's warnings that give advice on speed, not word of a fault in the output.
constexpr const char* kAdvice[] = {
    "$E() is slow, it's better to add expression as column in the source query.",
};

bool IsHeader(const std::string& line) {
  const size_t start = line.find_first_not_of(' ');
  return start != std::string::npos && line.compare(start, 7, "====== ") == 0;
}

bool IsMarked(const std::string& line) { return !line.empty() && (line[0] == '!' || line[0] == '?'); }

// A warning entry is '?', the report's indentation, an optional "Page N: " and the text.
bool IsAdvice(const std::string& line) {
  if (line.empty() || line[0] != '?') return false;
  for (const char* advice : kAdvice) {
    const std::string text(advice);
    if (line.size() > text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) return true;
  }
  return false;
}

}  // namespace

std::string ReportLogText::Problems() const {
  std::istringstream lines(text);
  std::string problems;
  std::string header;
  std::string printedHeader;
  for (std::string line; std::getline(lines, line);) {
    if (IsHeader(line)) {
      header = line;
      continue;
    }
    if (!IsMarked(line)) continue;
    if (!header.empty() && header != printedHeader) problems += header + "\n";
    printedHeader = header;
    problems += line + "\n";
  }
  return problems;
}

bool ReportLogText::HasProblems() const {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (IsMarked(line) && !IsAdvice(line)) return true;
  }
  return false;
}

}  // namespace zrhost
