#include <gtest/gtest.h>

#include "LT/text/XmlEscape.h"

namespace {

TEST(XmlEscape, EntitiesReferencesAndBrokenInput) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"A & B", "A &amp; B"},
      {"x<y>'\"", "x&lt;y&gt;&apos;&quot;"},
      {"caf\xC3\xA9", "caf&#233;"},
      {"a\nb\tc\rd", "a&#10;b&#9;c&#13;d"},
      {"\xF0\x9F\x98\x80", "&#128512;"},
      {"~\x7F", "~\x7F"},
      // Characters XML forbids even as references.
      {std::string("a\0b\x01", 4), "a&#65533;b&#65533;"},
      {"\xEF\xBF\xBF", "&#65533;"},
      // Broken UTF-8: a bad lead byte does not swallow what follows; a cut-off tail is dropped.
      {"\xE2" "AB", "&#65533;AB"},
      {"ok\xC3", "ok"},
      {"\xC0\xAF", "&#65533;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LT::XmlEscape(c.in), c.out) << c.in;
}

}  // namespace
