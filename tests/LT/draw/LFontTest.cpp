/*
 * Checks a font description as text of the form family#flags#size#effect, in copies and as a map
 * key. Parsing overwrites just the fields the text gives, and writing limits the numbers so that
 * each keeps its count of digits. A font that is not set takes part with its flag alone, whatever
 * its other fields hold.
 */
#include <gtest/gtest.h>

#include <map>

#include "LT/draw/LFont.h"

namespace {

using LT::LFont;

TEST(LFont, ParsesTextForms) {
  // The last of the three flag digits adds 1 for underline and 2 for strikeout, so 113 is bold and
  // italic with both lines. A tail too short for flags, as in A#1, stays part of the family.
  struct Case {
    std::wstring text, family;
    int32_t size, effect;
    bool bold, italic, underline, strikeout;
  };
  // Fields not given by the text keep the start values: size 5, effect 1.
  const Case cases[] = {
      {L"Arial#000#11#0", L"Arial", 11, 0, false, false, false, false},
      {L"Courier#113#09#2", L"Courier", 9, 2, true, true, true, true},
      {L"Times#002#12#4", L"Times", 12, 4, false, false, false, true},
      {L"Times#001#12", L"Times", 12, 1, false, false, true, false},
      {L"Arial", L"Arial", 5, 1, false, false, false, false},
      {L"A#1", L"A#1", 5, 1, false, false, false, false},
  };
  for (const auto& c : cases) {
    LFont f;
    f.size = 5;
    f.effect = 1;
    f.Parse(c.text);
    EXPECT_TRUE(f.set) << c.text;
    EXPECT_EQ(f.family, c.family) << c.text;
    EXPECT_EQ(f.size, c.size) << c.text;
    EXPECT_EQ(f.effect, c.effect) << c.text;
    EXPECT_EQ(f.bold, c.bold) << c.text;
    EXPECT_EQ(f.italic, c.italic) << c.text;
    EXPECT_EQ(f.underline, c.underline) << c.text;
    EXPECT_EQ(f.strikeout, c.strikeout) << c.text;
  }
  LFont untouched;
  untouched.Parse(L"");
  // A null text is ignored whatever length comes with it.
  untouched.ParseText(nullptr, 4);
  EXPECT_FALSE(untouched.set);
}

TEST(LFont, TextFormRoundTripsAndClampsItsDigits) {
  LFont courier(L"Courier", 9, true, true);
  courier.underline = courier.strikeout = true;
  courier.effect = LFont::kSunken;
  EXPECT_EQ(courier.ToString(), L"Courier#113#09#2");
  LFont back;
  back.Parse(courier.ToString());
  EXPECT_EQ(back, courier);

  LFont big(L"Arial", 120, false, false);
  EXPECT_EQ(big.ToString(), L"Arial#000#99#0");
  // A negative size is written as 99, like one that is too large, but a negative effect as 0.
  big.size = -3;
  big.effect = 12;
  EXPECT_EQ(big.ToString(), L"Arial#000#99#9");
  big.size = 7;
  big.effect = -1;
  std::wstring out = L">";
  big.AppendText(out);
  EXPECT_EQ(out, L">Arial#000#07#0");
}

TEST(LFont, UnsetFontsCopyOnlyTheirFlag) {
  LFont a(L"Arial", 11, true, false);
  LFont unset;
  unset.family = L"Ignored";
  unset.size = 40;
  a = unset;
  EXPECT_FALSE(a.set);
  EXPECT_EQ(a.family, L"Arial");
  EXPECT_EQ(a.size, 11);
  const LFont copy(unset);
  EXPECT_TRUE(copy.family.empty());
  EXPECT_EQ(copy.size, 0);
  // Assigning a font to itself must not lose its family.
  a = a;
  EXPECT_EQ(a.family, L"Arial");
}

TEST(LFont, ComparesAndOrdersAsMapKey) {
  LFont u1, u2;
  u2.family = L"X";
  u2.size = 3;
  EXPECT_FALSE(u1 != u2);
  EXPECT_FALSE(u1 < u2 || u2 < u1);

  const LFont arial11(L"Arial", 11, false, false);
  EXPECT_TRUE(u1 != arial11);
  // Unset fonts sort before set ones.
  EXPECT_TRUE(u1 < arial11);
  EXPECT_FALSE(arial11 < u1);

  // Size orders as unsigned: a negative size sorts after every positive one.
  const LFont negative(L"Arial", -1, false, false);
  EXPECT_TRUE(arial11 < negative);
  // Bold outranks size and family.
  const LFont boldSmall(L"A", 1, true, false);
  EXPECT_TRUE(arial11 < boldSmall);

  std::map<LFont, int> m;
  m[u1] = 1;
  m[u2] = 2;  // the same key as u1
  m[arial11] = 3;
  m[LFont(L"Arial", 11, false, false)] = 4;
  m[LFont(L"Arial", 12, false, false)] = 5;
  // Five assignments leave three keys: the unset font and Arial at 11 and 12.
  EXPECT_EQ(m.size(), 3u);
  EXPECT_EQ(m[u1], 2);
  EXPECT_EQ(m[arial11], 4);
}

}  // namespace
