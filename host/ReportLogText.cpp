#include "host/ReportLogText.h"

#include <sstream>

namespace zrhost {

std::string ReportLogText::Problems() const {
  std::istringstream lines(text);
  std::string problems;
  std::string header;
  std::string printedHeader;
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, 7, "====== ") == 0) {
      header = line;
      continue;
    }
    if (line.empty() || (line[0] != '!' && line[0] != '?')) continue;
    if (!header.empty() && header != printedHeader) problems += header + "\n";
    printedHeader = header;
    problems += line + "\n";
  }
  return problems;
}

}  // namespace zrhost
