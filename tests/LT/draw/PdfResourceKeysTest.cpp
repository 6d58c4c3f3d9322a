/*
 * Checks that a repeated key in a PDF /XObject dictionary is overwritten with blanks in place, and
 * that input of another form passes through unchanged.
 */
#include "LT/draw/PdfResourceKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Blanked(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  LT::BlankRepeatedXObjectKeys(bytes);
  return std::string(bytes.begin(), bytes.end());
}

TEST(PdfResourceKeys, RepeatsBecomeBlanksOfTheSameLength) {
  // Equal length matters because a PDF finds its objects by byte offset. "/x7 7 0 R" has 9
  // characters, so the two adjacent repeats in the second case leave 18 blanks. One unexpected
  // value, such as the array after /y, keeps the whole dictionary as it was, repeats included.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/XObject << /x7 7 0 R /x8 8 0 R /x7 7 0 R >>", "/XObject << /x7 7 0 R /x8 8 0 R           >>"},
      {"/XObject<</x7 7 0 R\n/x7 7 0 R/x7 7 0 R>>", "/XObject<</x7 7 0 R\n" + std::string(18, ' ') + ">>"},
      {"<< /XObject << /a 1 0 R >> /XObject << /a 1 0 R /a 1 0 R >> >>",
       "<< /XObject << /a 1 0 R >> /XObject << /a 1 0 R          >> >>"},  // each dictionary by itself
      // Left alone: a key naming another object, and anything but plain references.
      {"/XObject << /x7 7 0 R /x7 9 0 R >>", "/XObject << /x7 7 0 R /x7 9 0 R >>"},
      {"/XObject << /x7 7 0 R /x7 7 0 R /y [1] >>", "/XObject << /x7 7 0 R /x7 7 0 R /y [1] >>"},
      {"/XObject << /x7 7 0 R /x7 7 0 R", "/XObject << /x7 7 0 R /x7 7 0 R"},
      {"/XObject 5 0 R /x7 7 0 R /x7 7 0 R", "/XObject 5 0 R /x7 7 0 R /x7 7 0 R"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(Blanked(input), expected) << input;
  }
}

}  // namespace
