/*
 * Checks how LContainer writes itself as XML and reads it back. GetXml writes the subtree under
 * the current path and PrintXml gives the same as bytes, while SaveXml writes the whole tree in a
 * slightly different form. The writers return false when something had to be left out; the GetXml
 * and SaveXml helpers here expect true, so the tests about losses call the members directly. The
 * usual route is to build or load a tree, write it and read the result with Load, because the
 * writers differ in what survives the trip.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LT/text/Utf8.h"
#include "LT/tree/LContainer.h"
#include "support/TempDir.h"

namespace {

using LT::LContainer;
using Texts = std::vector<std::wstring>;

std::wstring Fixture(const char* name) {
  return LT::FromUtf8(zrtest::ReadFile(std::string(ZR_TEST_FIXTURES) + "/tree/" + name));
}

// A gtest ASSERT needs a function that returns void, so this uses EXPECT: after a failed load the
// test goes on with the entries read so far.
LContainer Load(const std::wstring& xml) {
  LContainer tree;
  const LT::XmlLoadResult result = tree.LoadXml(xml);
  EXPECT_TRUE(result.ok) << LT::ToUtf8String(result.Describe());
  return tree;
}

std::wstring GetXml(const LContainer& tree) {
  std::wstring out;
  EXPECT_TRUE(tree.GetXml(out));
  return out;
}

std::wstring SaveXml(const LContainer& tree) {
  std::wstring out;
  EXPECT_TRUE(tree.SaveXml(out));
  return out;
}

LContainer ExampleTree() {
  LContainer tree;
  EXPECT_TRUE(tree.SetValue(L"/Controls/Label1/Properties/font", L"Arial#000#11#0"));
  EXPECT_TRUE(tree.SetValue(L"/Controls/Label1/Type", L"1"));
  return tree;
}

TEST(LContainerXml, WritersGiveTheGoldenExample) {
  const LContainer tree = ExampleTree();
  EXPECT_EQ(GetXml(tree), Fixture("example_getxml.xml"));
  // PrintXml gives UTF-8, so it is compared with the raw bytes of the fixture and GetXml with the
  // decoded text.
  std::string bytes;
  EXPECT_TRUE(tree.PrintXml(bytes));
  EXPECT_EQ(bytes, zrtest::ReadFile(std::string(ZR_TEST_FIXTURES) + "/tree/example_getxml.xml"));
  EXPECT_EQ(SaveXml(tree), Fixture("example_savexml.xml"));
}

TEST(LContainerXml, EmptyTreeAndEmptyNode) {
  LContainer tree;
  EXPECT_EQ(GetXml(tree), L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties/>\n");
  EXPECT_EQ(SaveXml(tree), L"<?xml version=\"1.0\"?>\n<properties />\n");

  // An element without attributes or children becomes a node, stored as "/a/", and not an empty
  // value.
  tree = Load(L"<properties><a/></properties>");
  EXPECT_TRUE(tree.Exists(L"/a/"));
  EXPECT_TRUE(tree.GetNodeNames(true) == Texts{L"a"});
  tree.SetCurrentPath(L"/a");
  EXPECT_TRUE(tree.GetNodeKeys().empty());
  EXPECT_TRUE(tree.GetValueKeys().empty());
  // GetXml starts at the current path, which has to be the root again for <a/> to be written.
  tree.SetCurrentPath(L"/");
  EXPECT_EQ(GetXml(tree), L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties>\n\t<a/>\n</properties>\n");
  EXPECT_EQ(SaveXml(tree), L"<?xml version=\"1.0\"?>\n<properties>\n\t<a />\n</properties>\n");
}

TEST(LContainerXml, ValuesSurviveBothWriters) {
  // None of these holds a \r, which does not survive GetXml.
  const std::wstring texts[] = {L"a blank",        L"tab\there",         L"line\nfeed",
                                L"say \"hi\"",     L"it's",              L"both \" and '",
                                L"<&>;&amp;",      L"\x00e4\x4e2d\x1F600", L"",
                                L"\x01\x1f ctrl", L"  lead and trail  "};
  for (const std::wstring& text : texts) {
    LContainer tree;
    ASSERT_TRUE(tree.SetValue(L"/v", text));
    EXPECT_EQ(Load(GetXml(tree)).GetString(L"/v"), text) << LT::ToUtf8String(GetXml(tree));
    EXPECT_EQ(Load(SaveXml(tree)).GetString(L"/v"), text) << LT::ToUtf8String(SaveXml(tree));
  }
}

TEST(LContainerXml, WriterEscapesAsEachLibraryDoes) {
  LContainer tree;
  // SaveXml uses double quotes, leaves > and ' as they are, and writes tab and line ends as
  // references. GetXml picks the quote by the text: one that holds a double quote goes into single
  // quotes with ' as &apos;, and "/b", which holds none, goes into double quotes, where ' needs no
  // escape. It leaves tab and line ends raw.
  ASSERT_TRUE(tree.SetValue(L"/a", L"x\"<&>'\t\n\r"));
  ASSERT_TRUE(tree.SetValue(L"/b", L"<&>'"));
  const std::wstring saved = SaveXml(tree);
  EXPECT_NE(saved.find(L"<a value=\"x&quot;&lt;&amp;>'&#09;&#10;&#13;\" />"), std::wstring::npos) << LT::ToUtf8String(saved);
  const std::wstring got = GetXml(tree);
  EXPECT_NE(got.find(L"<a value='x\"&lt;&amp;&gt;&apos;\t\n\r'/>"), std::wstring::npos) << LT::ToUtf8String(got);
  EXPECT_NE(got.find(L"<b value=\"&lt;&amp;&gt;'\"/>"), std::wstring::npos) << LT::ToUtf8String(got);
  // A carriage return written raw reads back as a line feed; the character reference keeps it.
  EXPECT_EQ(Load(got).GetString(L"/a"), L"x\"<&>'\t\n\n");
  EXPECT_EQ(Load(saved).GetString(L"/a"), L"x\"<&>'\t\n\r");
}

TEST(LContainerXml, SegmentNamesUseMarks) {
  struct Case {
    std::wstring segment;
    std::wstring element;
    std::wstring readBack;
  };
  // Blank, '/', '>' and '?' have marks of their own, U+0001 to U+0004. Tab, line feed, carriage
  // return and '!' share U+0005, which reads back as '!', so of these four just '!' survives.
  // Literals are split where a following b or c would be taken as part of the hex escape.
  const Case cases[] = {
      {L"a b/c", L"a\x01" L"b\x02" L"c", L"a b/c"},
      {L"x>y?z", L"x\x03y\x04z", L"x>y?z"},
      {L"tab\tlf\ncr\r", L"tab\x05lf\x05" L"cr\x05", L"tab!lf!cr!"},
      {L"wow!", L"wow\x05", L"wow!"},
      {L"^cond", L"^cond", L"^cond"},
      {L"2x", L"2x", L"2x"},
  };
  for (const Case& c : cases) {
    // Only a loaded tree holds a '/' inside one segment name.
    const std::wstring source = L"<properties><" + c.element + L" value=\"1\"/></properties>";
    LContainer tree;
    if (c.segment.find(L'/') == std::wstring::npos) {
      ASSERT_TRUE(tree.SetValue(L"/" + c.segment, L"1"));
    } else {
      tree = Load(source);
    }
    const std::wstring written = GetXml(tree);
    EXPECT_NE(written.find(L"<" + c.element + L" value=\"1\"/>"), std::wstring::npos) << LT::ToUtf8String(written);
    EXPECT_EQ(Load(written).GetString(L"/" + c.readBack), L"1") << LT::ToUtf8String(c.readBack);
    EXPECT_EQ(Load(SaveXml(tree)).GetString(L"/" + c.readBack), L"1") << LT::ToUtf8String(c.readBack);
  }
}

TEST(LContainerXml, LoadsTheFormAsWritten) {
  // The reader has to pass over the byte order mark, the '>' inside the quoted entity text, the
  // root's name and attribute, and text, CDATA, processing instructions and comments, even where
  // they look like elements.
  const LContainer tree = Load(
      L"\xFEFF<?xml version=\"1.0\"?>\n<!DOCTYPE properties [<!ENTITY x \"y>\">]>\n<!-- c -->\n"
      L"<tree here='ignored'>\n"
      L"  <^cond value=\"1\"/><2x value='y'/>\n"
      L"  <a value=\"1\"><b value=\"2\"/></a>\n"
      L"  <named x=\"1\" value=\"2\"/>\n"
      L"  <n>text <![CDATA[<not/> an element]]><?pi x?><!-- <c value='0'/> --><m value=\"&#x41;&#66;&lt;\"/></n>\n"
      L"  <lines value=\"a\r\nb\rc\"/><same value=\"old\"/><same value=\"new\"/>\n"
      L"</tree>\n<!-- after -->\n");
  EXPECT_EQ(tree.GetString(L"/^cond"), L"1");
  EXPECT_EQ(tree.GetString(L"/2x"), L"y");
  EXPECT_EQ(tree.GetString(L"/a"), L"1");
  EXPECT_FALSE(tree.Exists(L"/a/b")) << "a value's own children are not read";
  EXPECT_EQ(tree.GetString(L"/named"), L"1") << "the first attribute is the value";
  EXPECT_EQ(tree.GetString(L"/n/m"), L"AB<");
  EXPECT_FALSE(tree.Exists(L"/n/c"));
  EXPECT_FALSE(tree.Exists(L"/n/not"));
  EXPECT_EQ(tree.GetString(L"/lines"), L"a\nb\nc");
  // A repeated name overwrites the earlier value.
  EXPECT_EQ(tree.GetString(L"/same"), L"new");
  LContainer scratch;
  // An empty text loads as an empty tree, while one of blanks alone fails for lack of a root
  // element.
  EXPECT_TRUE(scratch.LoadXml(L"").ok);
  EXPECT_EQ(scratch.MakeKey(L"x"), L"/x");
}

TEST(LContainerXml, LoadingReplacesTheTreeAndResetsThePath) {
  LContainer tree;
  ASSERT_TRUE(tree.SetValue(L"/old/v", L"1"));
  // If loading kept this path, "new" would be looked up as "/old/new".
  tree.SetCurrentPath(L"/old");
  ASSERT_TRUE(tree.LoadXml(L"<properties><new value=\"2\"/></properties>").ok);
  EXPECT_FALSE(tree.Exists(L"/old"));
  EXPECT_EQ(tree.GetString(L"new"), L"2") << "relative to the root again";
}

TEST(LContainerXml, SubtreeOfOnePageOnly) {
  LContainer tree;
  ASSERT_TRUE(tree.SetValue(L"/Pages/P1/Controls/L/Type", L"label"));
  ASSERT_TRUE(tree.SetValue(L"/Pages/P1/api", L"4"));
  // "P10" and "P1x" start with "P1" as text but lie outside its subtree.
  ASSERT_TRUE(tree.SetValue(L"/Pages/P10/Controls/X/Type", L"line"));
  ASSERT_TRUE(tree.SetValue(L"/Pages/P1x", L"no"));
  ASSERT_TRUE(tree.SetValue(L"/Controls/Label1/Type", L"1"));
  tree.SetCurrentPath(L"/Pages/P1");
  // The current path itself is not written: its children sit directly under <properties>.
  EXPECT_EQ(GetXml(tree),
            L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties>\n\t<Controls>\n\t\t<L>\n"
            L"\t\t\t<Type value=\"label\"/>\n\t\t</L>\n\t</Controls>\n\t<api value=\"4\"/>\n</properties>\n");
  // SaveXml writes the whole tree whatever the current path.
  const LContainer all = Load(SaveXml(tree));
  EXPECT_EQ(all.GetString(L"/Pages/P10/Controls/X/Type"), L"line");
  EXPECT_EQ(all.GetString(L"/Controls/Label1/Type"), L"1");
}

TEST(LContainerXml, RealDefinitionRoundTrips) {
  const std::wstring source = Fixture("report_definition.xml");
  const LContainer tree = Load(source);
  EXPECT_EQ(tree.GetInt(L"/api", 0), 4);
  EXPECT_DOUBLE_EQ(tree.GetDouble(L"/PMX", 0), 4.0);
  EXPECT_EQ(tree.GetString(L"/Controls/Label1/Properties/label"), L"Region \"North\" & more");
  // The \r was read from a character reference; a raw \r\n would have become a single \n.
  EXPECT_EQ(tree.GetString(L"/query"), L"SELECT region, amount\r\nFROM sales\nWHERE year = $P(p1)");
  // This value is itself an XML document, so it takes a second load into a tree of its own.
  const LContainer nested = Load(tree.GetString(L"/Controls/Label1/Properties/^cond"));
  EXPECT_EQ(nested.GetString(L"/c0/expr"), L"{SQL}amount > 1000");

  const LContainer again = Load(SaveXml(tree));
  EXPECT_EQ(SaveXml(again), SaveXml(tree));
  // GetXml writes a carriage return raw, and reading makes it a line feed; all else stays.
  const LContainer viaGetXml = Load(GetXml(tree));
  EXPECT_EQ(viaGetXml.GetString(L"/query"), L"SELECT region, amount\nFROM sales\nWHERE year = $P(p1)");
  // The first GetXml has already turned \r into \n, so a further trip changes nothing.
  EXPECT_EQ(GetXml(Load(GetXml(viaGetXml))), GetXml(viaGetXml));
  EXPECT_EQ(viaGetXml.GetString(L"/Controls/Report/Properties/pre_print"),
            tree.GetString(L"/Controls/Report/Properties/pre_print"));

  // Works on a copy, because tree is const and setting the path changes the object.
  LContainer pages = tree;
  pages.SetCurrentPath(L"/Pages");
  EXPECT_EQ(pages.GetNodeNames(true), (Texts{L"P1", L"P10"}));
}

TEST(LContainerXml, WritersLeaveOutNamesTheReaderCannotRead) {
  LContainer tree;
  ASSERT_TRUE(tree.SetValue(L"/good", L"1"));
  // Leaving out a node takes its subtree along, so "child" is lost although its own name is
  // readable.
  ASSERT_TRUE(tree.SetValue(L"/bad$name/child", L"2"));
  ASSERT_TRUE(tree.SetValue(L"/-lead", L"3"));
  ASSERT_TRUE(tree.SetValue(L"./empty", L"4"));  // "//empty": a node without a name
  ASSERT_TRUE(tree.SetValue(L"/ok/x", L"5"));
  std::wstring got;
  std::wstring saved;
  std::string printed;
  EXPECT_FALSE(tree.GetXml(got));
  EXPECT_FALSE(tree.PrintXml(printed));
  EXPECT_FALSE(tree.SaveXml(saved));
  // Even when they return false, the writers give a document that loads, with the readable entries
  // in it: the node "ok" and the value "good" at the top level.
  for (const std::wstring& text : {got, saved}) {
    LContainer back;
    ASSERT_TRUE(back.LoadXml(text).ok) << LT::ToUtf8String(text);
    EXPECT_EQ(back.GetString(L"/good"), L"1");
    EXPECT_EQ(back.GetString(L"/ok/x"), L"5");
    EXPECT_EQ(back.GetNodeNames(true), Texts{L"ok"});
    EXPECT_EQ(back.GetValueKeys().size(), 1u);
  }
}

TEST(LContainerXml, SaveXmlReportsATextCutAtU0000) {
  LContainer tree;
  // The length is passed because the literal alone would end at U+0000.
  ASSERT_TRUE(tree.SetValue(L"/v", std::wstring(L"ab\0cd", 5)));
  std::wstring saved;
  EXPECT_FALSE(tree.SaveXml(saved));
  std::wstring got;
  // GetXml carries U+0000 through, so all five characters come back.
  ASSERT_TRUE(tree.GetXml(got));
  EXPECT_EQ(Load(got).GetString(L"/v"), std::wstring(L"ab\0cd", 5));
}

}  // namespace
