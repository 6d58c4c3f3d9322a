/*
 * Joins a fixed prefix and 24 hex digits, each a std::random_device draw modulo 16.
 */
#include "support/RandomPassword.h"

#include <random>

namespace zrtest {

std::string RandomPassword() {
  std::random_device random;
  static const char kDigits[] = "0123456789abcdef";
  std::string text = "pw-";
  for (int i = 0; i < 24; ++i) text.push_back(kDigits[random() % 16]);
  return text;
}

}  // namespace zrtest
