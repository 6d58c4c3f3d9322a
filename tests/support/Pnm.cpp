/*
 * Parses a binary PGM or PPM held whole in memory: the magic, then width, height and maximum value
 * through one shared position, then the samples. On false the image may already hold a new width
 * or height, so callers must not use it.
 */
#include "support/Pnm.h"

#include <cctype>

#include "support/TempDir.h"

namespace zrtest {
namespace {

// Reads the next header number, skipping white space and '#' comments.
bool NextNumber(const std::string& s, size_t& pos, int& value) {
  while (pos < s.size()) {
    if (s[pos] == '#') {
      while (pos < s.size() && s[pos] != '\n') ++pos;
    } else if (std::isspace(static_cast<unsigned char>(s[pos]))) {
      ++pos;
    } else {
      break;
    }
  }
  if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos]))) return false;
  value = 0;
  // The bound ends the number at seven digits, so value stays below 10000000 and cannot overflow
  // int.
  while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && value < 1000000) {
    value = value * 10 + (s[pos++] - '0');
  }
  return true;
}

}  // namespace

bool ReadPnm(const std::filesystem::path& path, PnmImage& image) {
  const std::string s = ReadFile(path);
  if (s.size() < 2 || s[0] != 'P' || (s[1] != '5' && s[1] != '6')) return false;
  size_t pos = 2;
  int maxValue = 0;
  if (!NextNumber(s, pos, image.width) || !NextNumber(s, pos, image.height) || !NextNumber(s, pos, maxValue)) {
    return false;
  }
  // Only 255 means one byte per sample, which the count below relies on: a 2 by 3 P6 picture needs
  // 2 * 3 * 3 = 18 bytes.
  if (maxValue != 255 || pos >= s.size()) return false;
  ++pos;  // the single white-space character before the samples
  image.channels = s[1] == '5' ? 1 : 3;
  const size_t count = static_cast<size_t>(image.width) * image.height * image.channels;
  if (s.size() - pos < count) return false;
  image.samples.assign(s.begin() + static_cast<std::ptrdiff_t>(pos),
                       s.begin() + static_cast<std::ptrdiff_t>(pos + count));
  return true;
}

}  // namespace zrtest
