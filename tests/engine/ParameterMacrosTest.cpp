/*
 * Checks how parameter references in query text become SQL: $P(name) turns into a literal and
 * $P!(name) into the bare value. The tests go from formatting one literal, through replacing one
 * named parameter, to applying a whole XML parameter list and then filling the references it left
 * over. The last two tests cover finding references and swapping them for other text. Expected
 * values are exact strings, so quoting and spacing count.
 */
#include <gtest/gtest.h>

#include "engine/ParameterMacros.h"
#include "engine/QueryState.h"

namespace {

constexpr uint32_t kBool = ZParameter::kBoolean;
constexpr uint32_t kInt = ZParameter::kInteger;
constexpr uint32_t kDec = ZParameter::kDecimal;
constexpr uint32_t kText = ZParameter::kText;

// ReplaceParameter edits its argument in place, so the text is taken by value and the changed copy
// returned.
std::wstring Replaced(std::wstring text, const std::wstring& name, const std::wstring& value, uint32_t kind,
                      bool valueEmpty = false) {
  ZLiteralWriter writer(fbl::zsql::StandardLiteralStyle());
  ReplaceParameter(text, name, value, kind, valueEmpty, writer);
  return text;
}

std::wstring Applied(const std::wstring& query, const std::wstring& parameters) {
  ZLiteralWriter writer(fbl::zsql::StandardLiteralStyle());
  return ApplyBindingParameters(query, parameters, writer);
}

// A value goes in bare only if it fully fits its kind; otherwise it is quoted as text. So 1.5 as
// an integer becomes '1.5', and the unlisted kind 9 keeps "1 OR 1=1" inside one literal.
TEST(ParameterMacros, LiteralsByKind) {
  struct Case {
    uint32_t kind;
    const wchar_t* value;
    const wchar_t* literal;
  } cases[] = {
      {kText, L"O'Brien", L"'O''Brien'"}, {kText, L"12", L"'12'"},   {kInt, L"12", L"12"},
      {kInt, L"-12", L"-12"},             {kInt, L"x", L"'x'"},      {kInt, L"1.5", L"'1.5'"},
      {kInt, L"", L"''"},                 {kDec, L"-1.5", L"-1.5"},  {kDec, L"1,5", L"'1,5'"},
      {kDec, L"1.", L"'1.'"},             {kBool, L"true", L"true"}, {kBool, L"0", L"0"},
      {kBool, L"yes", L"'yes'"},          {1, L"7", L"'7'"},         {9, L"1 OR 1=1", L"'1 OR 1=1'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatParameterLiteral(c.kind, c.value), c.literal) << c.kind << " " << c.value;
  }
  // MySQL-family servers read backslashes as escapes.
  EXPECT_EQ(FormatParameterLiteral(kText, L"a\\' b", fbl::zsql::BackslashLiteralStyle()), L"'a\\\\\\' b'");
}

TEST(ParameterMacros, ValueAndRawReferences) {
  struct Case {
    const wchar_t* text;
    const wchar_t* name;
    const wchar_t* value;
    uint32_t kind;
    const wchar_t* result;
  } cases[] = {
      {L"x = $P(who)", L"who", L"O'Brien", kText, L"x = 'O''Brien'"},
      {L"x = $P!(who)", L"who", L"O'Brien", kText, L"x = O'Brien"},
      {L"x = $P(n) + $P(n)", L"n", L"12", kInt, L"x = 12 + 12"},
      {L"x = $P('n') or $P(\"n\") or $P( n )", L"n", L"1", kInt, L"x = 1 or 1 or $P( n )"},
      {L"x = $P(ab) + $P(a)", L"a", L"1", kInt, L"x = $P(ab) + 1"},
      {L"x = $P(n = 4)", L"n", L"5", kInt, L"x = 5"},
      {L"x = $P(n)", L"n", L"$P(n)", kText, L"x = '$P(n)'"},  // inserted once
      {L"x = $P(n", L"n", L"5", kInt, L"x = $P(n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Replaced(c.text, c.name, c.value, c.kind), c.result) << c.text;
  // With valueEmpty set, the text after "=" in each reference is used, here 5 and 6; without it, a
  // given value wins over the default.
  EXPECT_EQ(Replaced(L"$P(n = 5) $P!(n = 6)", L"n", L"", kInt, true), L"5 6") << "the defaults when empty";
}

TEST(ParameterMacros, BindingParametersAndLeftoverDefaults) {
  const std::wstring params =
      L"<properties><a><Name value=\"n\"/><Value value=\"\"/><Type value=\"4\"/></a>"
      L"<b><Name value=\"t\"/><Value value=\"it's\"/></b></properties>";
  // The empty n takes its default and stays a bare 5 through its type 4, while t has no type and
  // is quoted as text.
  EXPECT_EQ(Applied(L"$P(n = 5) $P(t) $P!(t)", params), L"5 'it''s' it's");
  EXPECT_EQ(Applied(L"$P(n = 5)", L"<properties><a><Name value=\"n\"/></a></properties>"), L"'5'")
      << "a text parameter";
  // With no parameters given, a value reference becomes its default as a text literal, or ''
  // without one; a raw reference becomes the bare default or nothing.
  EXPECT_EQ(Applied(L"a=$P(other = 3) b=$P( n) c=$P!(raw = 7) d=$P!(none)", L""), L"a='3' b='' c=7 d=");
  EXPECT_EQ(Applied(L"a=$P(x) b=$P(y", L""), L"a='' b=$P(y") << "no ')' ends the scan";
}

TEST(ParameterMacros, CollectingAndReplacingReferences) {
  // Value references are listed before raw ones, so y comes last although it stands first in the
  // text.
  EXPECT_EQ(CollectParameterReferences(L"$P!(y) and $P('x') and $P(z = 1) $P(a"),
            (std::vector<std::wstring>{L"x", L"z = 1", L"y"}));
  EXPECT_EQ(CollectParameterReferences(L"$P('') $P( \"q\" )"), (std::vector<std::wstring>{L"''", L"q"}));

  std::wstring child = L"id = $P(master) and x = $P(masterx) and $P!(master) and $P('master')";
  // Only the exact unquoted name matches here, so $P(masterx) and $P('master') stay, and the raw
  // form waits for the next call.
  ReplaceParameterReference(child, L"master", L"?1");
  ReplaceRawParameterReference(child, L"master", L"42");
  EXPECT_EQ(child, L"id = ?1 and x = $P(masterx) and 42 and $P('master')");
}

TEST(ParameterMacros, MentionsTheParameter) {
  struct Case {
    const wchar_t* text;
    bool mentions;
  } cases[] = {
      {L"x = $P(a)", true},   {L"x = $P(a = 1)", true}, {L"x = $P!(a)", true},  {L"x = $P(ab)", false},
      {L"x = $P('a')", true}, {L"x = $P(\"a\")", true}, {L"x = $P( a)", false}, {L"x = $P(a", false},
      {L"$P(ab) $P(a)", true},
  };
  // In the last case the search must go on past $P(ab) to find $P(a).
  for (const Case& c : cases) EXPECT_EQ(MentionsParameter(c.text, L"a"), c.mentions) << c.text;
}

}  // namespace
