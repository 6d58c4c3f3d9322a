/*
 * Escapes by decoding the UTF-8 to characters and writing each as an entity, itself or a decimal
 * reference, so the output is pure ASCII whatever the input held.
 */
#include "LT/text/XmlEscape.h"

#include "LT/text/Utf8.h"

namespace LT {
namespace {

bool AllowedInXml(char32_t c) {
  if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
  return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

std::string XmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : FromUtf8(text)) {
    char32_t c = static_cast<char32_t>(w);
    switch (c) {
      // `continue` belongs to the for loop, so an entity skips the code after the switch.
      case U'&': out += "&amp;"; continue;
      case U'<': out += "&lt;"; continue;
      case U'>': out += "&gt;"; continue;
      case U'\'': out += "&apos;"; continue;
      case U'"': out += "&quot;"; continue;
      default: break;
    }
    if (c >= 0x20 && c <= 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    if (!AllowedInXml(c)) c = 0xFFFD;
    out += "&#" + std::to_string(static_cast<uint32_t>(c)) + ';';
  }
  return out;
}

}  // namespace LT
