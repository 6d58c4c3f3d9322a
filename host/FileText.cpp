/*
 * Reads a whole file into a string, in binary mode so that line ends stay as they are; an empty
 * file gives empty text.
 */
#include "host/FileText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/HostError.h"

namespace zrhost {

std::string ReadFileText(const std::string& path, const std::string& what) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw HostError("cannot read the " + what + " " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace zrhost
