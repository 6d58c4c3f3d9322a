#pragma once

#include <string>

namespace LT {

// UTF-8 text as XML character data: & < > ' " become entities, other ASCII from 0x20 to 0x7F
// is copied and every other character becomes a decimal reference ("&#233;"). Invalid UTF-8
// decodes to U+FFFD, and so do characters XML 1.0 forbids even as references (control
// characters other than tab, line feed and carriage return; U+FFFE and U+FFFF).
std::string XmlEscape(const std::string& text);

}  // namespace LT
