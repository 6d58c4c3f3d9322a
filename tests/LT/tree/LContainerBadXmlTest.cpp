/*
 * Feeds broken XML to LContainer::LoadXml and checks the report that comes back: reason, 1-based
 * line and column, and offset into the text. A failed load still leaves the entries read before
 * the fault, so the tests look at the tree as well as the result. Fixed cases pin the reason and
 * position of single faults; the last test damages a real definition at random and sends whatever
 * was loaded through both writers and back. EntryDump flattens a tree into a list for such
 * comparisons.
 */
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "LT/text/Utf8.h"
#include "LT/tree/LContainer.h"
#include "LT/tree/XmlReader.h"
#include "support/TempDir.h"

namespace {

using LT::LContainer;
using LT::XmlLoadResult;

// Every entry as (key, kind, name offset, text), for comparing whole trees. The member pointer
// names the storage of any tree, not just of this subclass.
class EntryDump : public LContainer {
 public:
  using Entries = std::vector<std::tuple<std::wstring, int32_t, int32_t, std::wstring>>;
  static Entries Of(const LContainer& tree) {
    Entries out;
    for (const auto& [key, entry] : tree.*(&EntryDump::mEntries)) {
      out.emplace_back(key, entry.kind, entry.nameOffset, entry.text);
    }
    return out;
  }
};

std::wstring Definition() {
  return LT::FromUtf8(zrtest::ReadFile(std::string(ZR_TEST_FIXTURES) + "/tree/report_definition.xml"));
}

struct BadCase {
  const wchar_t* text;
  const wchar_t* reason;
  size_t line;
  size_t column;
};

TEST(LContainerBadXml, FailureSaysWhatAndWhere) {
  // The position depends on the fault: an unclosed element, comment or CDATA section is reported
  // where it opens, a bad reference at its '&', an unclosed value at its quote, and a text that
  // ends inside a tag one column past its last character. 1114112 is 0x110000, one past the last
  // Unicode code point, and 0xD800 is a surrogate. In the DOCTYPE case the "]>" stands in quotes,
  // so it ends nothing.
  const BadCase cases[] = {
      {L"<properties>\n<a value=\"1\"/>\n<b$c value=\"2\"/>\n<d value=\"3\"/></properties>",
       L"invalid character in element name", 3, 3},
      {L"<properties><a value=\"1\"/>< b value=\"2\"/></properties>", L"invalid character in element name", 1, 28},
      {L"<properties><-a value=\"2\"/></properties>", L"invalid character in element name", 1, 14},
      {L"<properties><a><b value=\"1\"/>", L"element <a> is not closed", 1, 13},
      {L"<properties>\r\n\t<a value=\"1\"></b></properties>", L"end tag does not match <a>", 2, 15},
      {L"<properties><a value=\"x &nbsp; y\"/></properties>", L"unknown entity reference", 1, 25},
      {L"<properties><a value=\"x & y\"/></properties>", L"unknown entity reference", 1, 25},
      {L"<properties><a value=\"&#xD800;\"/></properties>", L"invalid character reference", 1, 23},
      {L"<properties><a value=\"&#1114112;\"/></properties>", L"invalid character reference", 1, 23},
      {L"<properties><a value=\"&#65\"/></properties>", L"invalid character reference", 1, 23},
      {L"<properties><a value=\"&#;\"/></properties>", L"invalid character reference", 1, 23},
      {L"<properties><a value=\"1/></properties>", L"attribute value is not closed", 1, 22},
      {L"<properties><a value=1/></properties>", L"attribute value is not quoted", 1, 22},
      {L"<properties><a value/></properties>", L"expected '=' after attribute name", 1, 21},
      {L"<properties><a x=\"1\"y=\"2\"/></properties>", L"missing blank between attributes", 1, 21},
      {L"<properties><a $x=\"1\"/></properties>", L"invalid character in attribute name", 1, 16},
      {L"<properties><a value=\"1\"", L"unexpected end of text in a tag", 1, 25},
      {L"<properties><a/ ></properties>", L"expected '>' after '/'", 1, 16},
      {L"<properties><!-- open", L"comment is not closed", 1, 13},
      {L"<properties><![CDATA[ open", L"CDATA section is not closed", 1, 13},
      {L"<properties><!ELEMENT x></properties>", L"unexpected markup", 1, 13},
      {L"<?xml version=\"1.0\"", L"processing instruction is not closed", 1, 1},
      {L"<!DOCTYPE p [ <!ENTITY x \"]>\">", L"document type is not closed", 1, 1},
      {L"junk<properties/>", L"text before the root element", 1, 1},
      {L"<properties/>\n<second/>", L"markup after the root element", 2, 1},
      {L"<properties/> tail", L"text after the root element", 1, 15},
      {L"  \n ", L"no root element", 2, 2},
      {L"\xFEFF", L"no root element", 1, 1},
  };
  for (const BadCase& c : cases) {
    LContainer tree;
    const XmlLoadResult result = tree.LoadXml(c.text);
    const std::string text = LT::ToUtf8String(c.text);
    EXPECT_FALSE(result.ok) << text;
    EXPECT_FALSE(static_cast<bool>(result)) << text;
    EXPECT_EQ(result.reason, c.reason) << text;
    EXPECT_EQ(result.line, c.line) << text;
    EXPECT_EQ(result.column, c.column) << text;
  }
}

TEST(LContainerBadXml, TreeKeepsWhatWasReadBeforeTheFault) {
  LContainer tree;
  const XmlLoadResult result =
      tree.LoadXml(L"<properties>\n<a value=\"1\"/>\n<n><m value=\"2\"/>\n<b$c value=\"3\"/>\n<d value=\"4\"/></n></properties>");
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.Describe(), L"invalid character in element name at line 4, column 3");
  EXPECT_EQ(result.offset, 48u);
  EXPECT_EQ(tree.GetString(L"/a"), L"1");
  EXPECT_EQ(tree.GetString(L"/n/m"), L"2");
  EXPECT_FALSE(tree.Exists(L"/n/d"));
  // The fault lies inside <n>, yet the current path is back at the root.
  EXPECT_EQ(tree.MakeKey(L"x"), L"/x");
  EXPECT_EQ(XmlLoadResult().Describe(), L"");
}

TEST(LContainerBadXml, TruncatedDefinitionIsReported) {
  const std::wstring source = Definition();
  LContainer whole;
  ASSERT_TRUE(whole.LoadXml(source).ok);
  const size_t cut = source.find(L"<Sub1>");
  ASSERT_NE(cut, std::wstring::npos);
  LContainer tree;
  // Ends the text after "<Su", in the middle of the tag name, so Sub1 gets no entry.
  const XmlLoadResult result = tree.LoadXml(source.substr(0, cut + 3));
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.reason, L"unexpected end of text in a tag");
  EXPECT_EQ(tree.GetString(L"/Controls/Label1/Properties/name"), L"Label1");
  EXPECT_FALSE(tree.Exists(L"/Controls/Sub1"));
  EXPECT_FALSE(tree.Exists(L"/query"));

  const XmlLoadResult unclosed = tree.LoadXml(source.substr(0, source.rfind(L"</properties>")));
  ASSERT_FALSE(unclosed.ok);
  EXPECT_EQ(unclosed.reason, L"element <properties> is not closed");
  EXPECT_EQ(unclosed.line, 3u);
  EXPECT_EQ(EntryDump::Of(tree), EntryDump::Of(whole)) << "every entry was read before the end";
}

// Nesting past the limit is refused where it passes it, however deep the text goes (keys
// holding every level would cost memory in the square of the depth); up to it, it loads.
TEST(LContainerBadXml, NestingPastTheLimitIsRefusedWithItsPosition) {
  // Builds exactly depth levels, for a depth of 3 or more: <properties> is 1, <v> is 2, then come
  // depth - 3 <a> elements, and <b/> is the deepest.
  const auto nested = [](size_t depth) {
    std::wstring text = L"<properties>\n<v value=\"1\">";
    for (size_t i = 3; i < depth; ++i) text += L"<a>";
    text += L"<b/>";
    for (size_t i = 3; i < depth; ++i) text += L"</a>";
    return text + L"</v></properties>";
  };
  LContainer tree;
  EXPECT_TRUE(tree.LoadXml(nested(LT::kMaxXmlNesting)).ok);
  EXPECT_EQ(tree.GetString(L"/v"), L"1");
  // Level 3 starts at column 14, after the 13 characters of <v value="1">, and each further level
  // 3 columns later. With the limit of 256, level 257 starts at 14 + 3 * 254 = 776, whichever of
  // the two depths is loaded.
  for (const size_t depth : {LT::kMaxXmlNesting + 1, size_t{200000}}) {
    const XmlLoadResult result = tree.LoadXml(nested(depth));
    ASSERT_FALSE(result.ok) << depth;
    EXPECT_EQ(result.Describe(), L"elements nested deeper than 256 levels at line 2, column " +
                                     std::to_wstring(14 + 3 * (LT::kMaxXmlNesting - 2)));
  }
}

// Line ends as reading leaves them.
std::wstring NormaliseLineEnds(std::wstring text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\r') {
      out.push_back(text[i]);
    } else {
      out.push_back(L'\n');
      // Skips the \n of a \r\n pair, whose \r has already given one: "a\r\nb\rc" becomes
      // "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    }
  }
  return out;
}

// Draws 1 to 4 characters, many of which mean something to the reader: markup, quotes, reference
// parts, blanks and line ends. U+0000 is appended as a string of its own because the literal would
// end at it.
std::wstring RandomSnippet(std::mt19937& rng) {
  static const std::wstring kAlphabet =
      L"<>/=\"'&;#x!?-[]^_:. \t\n\rCDATAvalue0123456789abz\x01\x02\x03\x04\x05\x07\x7f\xe4\x4e2d\x1F600" +
      std::wstring(1, L'\0');
  std::uniform_int_distribution<size_t> length(1, 4);
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  std::wstring snippet;
  for (size_t n = length(rng); n > 0; --n) snippet.push_back(kAlphabet[pick(rng)]);
  return snippet;
}

// Makes one of five changes, each equally likely: insert, erase, overwrite, repeat a stretch
// elsewhere, or cut off the end. at() includes its upper bound, so a position may equal the size;
// insert, erase and substr accept that, the last two then working on nothing.
void Mutate(std::wstring& text, std::mt19937& rng) {
  auto at = [&](size_t size) { return std::uniform_int_distribution<size_t>(0, size)(rng); };
  switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
    case 0: text.insert(at(text.size()), RandomSnippet(rng)); break;
    case 1: {
      const size_t start = at(text.size());
      text.erase(start, std::uniform_int_distribution<size_t>(1, 16)(rng));
      break;
    }
    case 2:
      // On an empty text size() - 1 would wrap around.
      if (!text.empty()) text[at(text.size() - 1)] = RandomSnippet(rng)[0];
      break;
    case 3: {
      const size_t start = at(text.size());
      const std::wstring copy = text.substr(start, std::uniform_int_distribution<size_t>(1, 64)(rng));
      text.insert(at(text.size()), copy);
      break;
    }
    default: text.resize(at(text.size())); break;
  }
}

// Random damage to a real definition: loading never crashes, a fault is always reported with
// a position inside the text, and whatever was loaded, complete or not, writes and reads back.
TEST(LContainerBadXml, RandomMutationsOfADefinition) {
  const std::wstring source = Definition();
  // The fixed seed makes a build repeat the same damage in each run, so the round number in a
  // message is enough to find a case again.
  std::mt19937 rng(20240611);
  int failures = 0;
  for (int round = 0; round < 3000; ++round) {
    std::wstring text = source;
    for (int n = std::uniform_int_distribution<int>(1, 3)(rng); n > 0; --n) Mutate(text, rng);

    LContainer tree;
    const XmlLoadResult result = tree.LoadXml(text);
    if (!result.ok) {
      ++failures;
      ASSERT_FALSE(result.reason.empty()) << round;
      ASSERT_LE(result.offset, text.size()) << round;
      ASSERT_GE(result.line, 1u) << round;
      ASSERT_GE(result.column, 1u) << round;
    }

    std::wstring saved;
    // SaveXml returns false when it leaves something out, such as the rest of a text after U+0000.
    // What it wrote must still load, but only a full save can equal the tree. It writes \r as a
    // reference, so no line ends need normalising here.
    const bool savedAll = tree.SaveXml(saved);
    LContainer fromSaved;
    ASSERT_TRUE(fromSaved.LoadXml(saved).ok) << round << ": " << LT::ToUtf8String(saved);
    if (savedAll) {
      ASSERT_EQ(EntryDump::Of(fromSaved), EntryDump::Of(tree)) << round;
    }

    std::wstring got;
    ASSERT_TRUE(tree.GetXml(got)) << round << ": a loaded name is always writable";
    LContainer fromGot;
    ASSERT_TRUE(fromGot.LoadXml(got).ok) << round << ": " << LT::ToUtf8String(got);
    // GetXml writes \r raw and reading turns it into \n, so the expected texts go through the same
    // change first.
    EntryDump::Entries expected = EntryDump::Of(tree);
    for (auto& entry : expected) std::get<3>(entry) = NormaliseLineEnds(std::get<3>(entry));
    ASSERT_EQ(EntryDump::Of(fromGot), expected) << round;
  }
  // Most damage must be caught, and some must leave a readable text.
  EXPECT_GT(failures, 1500);
  EXPECT_LT(failures, 3000);
}

}  // namespace
