/*
 * Reads data binding texts into four strings and checks which of them are filled, emptied or left
 * alone. Entries that are missing, and texts that cannot be read to their end, must leave no
 * earlier value behind.
 */
#include <gtest/gtest.h>

#include "engine/DataBinding.h"

namespace {

struct Binding {
  // Starting from "old" tells a string that was cleared from one that was never touched.
  std::wstring source = L"old", query = L"old", params = L"old", diagram = L"old";
  void Read(const std::wstring& text, bool withDiagram) {
    // A null pointer means the diagram is not wanted.
    ReadDataBinding(text, source, query, params, withDiagram ? &diagram : nullptr);
  }
};

TEST(DataBinding, ReadsItsFourEntries) {
  Binding b;
  b.Read(L"<properties><datasource value=\"sales\"/><query value=\"SELECT * FROM t WHERE a = $P(x)\"/>"
         L"<params value=\"&lt;properties/&gt;\"/><diagram value=\"d\"/></properties>",
         true);
  EXPECT_EQ(b.source, L"sales");
  EXPECT_EQ(b.query, L"SELECT * FROM t WHERE a = $P(x)");
  EXPECT_EQ(b.params, L"<properties/>");
  EXPECT_EQ(b.diagram, L"d");
}

TEST(DataBinding, MissingEntriesAndBadTextReadAsEmpty) {
  Binding onlyQuery;
  onlyQuery.Read(L"<properties><query value=\"SELECT 1\"/><diagram value=\"d\"/></properties>", false);
  EXPECT_EQ(onlyQuery.query, L"SELECT 1");
  EXPECT_EQ(onlyQuery.source, L"");
  EXPECT_EQ(onlyQuery.params, L"");
  EXPECT_EQ(onlyQuery.diagram, L"old") << "not asked for";

  Binding empty;
  empty.Read(L"", true);
  // The joined text is empty only if all four strings are.
  EXPECT_EQ(empty.query + empty.source + empty.params + empty.diagram, L"");

  // Cut short after its query: no half binding.
  Binding broken;
  broken.Read(L"<properties><query value=\"SELECT 1\"/><params value=\"x", true);
  EXPECT_EQ(broken.query, L"");
}

}  // namespace
