/*
 * Checks how LContainer stores and finds entries by path. Entries sit under full keys: a value's
 * key ends in its name, a node's in a slash, and storing a value also creates the nodes above it.
 * Relative paths are resolved against the current path, which also decides what the listing
 * methods return, so tests set it before they list children of a node. Small subclasses count
 * change notifications and read the text limit.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LT/text/LString.h"
#include "LT/tree/LContainer.h"
#include "support/LocaleGuard.h"

namespace {

using LT::LContainer;

// Copies the strings out so that a comparison is on the text of the keys, not on their addresses.
std::vector<std::wstring> Keys(const std::vector<const std::wstring*>& pointers) {
  std::vector<std::wstring> keys;
  for (const std::wstring* key : pointers) keys.push_back(*key);
  return keys;
}

using Texts = std::vector<std::wstring>;

// Counts notifications the way an owner that watches its tree would.
class WatchedTree : public LContainer {
 public:
  void OnChanged(int32_t reason) override {
    ++changes;
    lastReason = reason;
  }
  int changes = 0;
  int32_t lastReason = -1;
};

// A tree whose text limit is small enough to test both sides of it.
class SmallLimitTree : public LContainer {
 public:
  static constexpr size_t kLimit = 8;
  SmallLimitTree() : LContainer(kLimit) {}
  size_t Limit() const { return mTextLimit; }
};

class DefaultLimitProbe : public LContainer {
 public:
  size_t Limit() const { return mTextLimit; }
};

TEST(LContainer, StoringCreatesEveryAncestorNode) {
  LContainer tree;
  ASSERT_TRUE(tree.SetValue(L"/a/b/c", L"1"));
  for (const wchar_t* path : {L"/a", L"/a/", L"/a/b", L"/a/b/c"}) EXPECT_TRUE(tree.Exists(path)) << path;
  EXPECT_FALSE(tree.Exists(L"/a/x"));
  EXPECT_FALSE(tree.Exists(L"/")) << "the root has no entry";

  EXPECT_EQ(tree.GetNodeNames(true), Texts{L"a"});
  tree.SetCurrentPath(L"/a");
  EXPECT_EQ(tree.GetNodeNames(true), Texts{L"b"});
  // The argument chooses between the bare name and the full key with its closing slash.
  EXPECT_EQ(tree.GetNodeNames(false), Texts{L"/a/b/"});
  EXPECT_EQ(Keys(tree.GetNodeKeys()), Texts{L"/a/b/"});
  EXPECT_TRUE(tree.GetValueKeys().empty());
  tree.SetCurrentPath(L"/a/b");
  EXPECT_EQ(Keys(tree.GetValueKeys()), Texts{L"/a/b/c"});
}

TEST(LContainer, RefusesKeysWithoutNameAndTooLongTexts) {
  WatchedTree tree;
  // None of these ends in a name. "/a/b/" must not leave the nodes "/a/" and "/a/b/" behind
  // either, so nothing may be stored before the path is refused.
  for (const wchar_t* path : {L"", L"/", L"a/", L"/a/b/"}) EXPECT_FALSE(tree.SetValue(path, L"1")) << path;
  EXPECT_TRUE(tree.GetNodeNames(true).empty());
  EXPECT_TRUE(tree.GetValueKeys().empty());
  EXPECT_EQ(tree.changes, 0);

  static_assert(LContainer::kMaxTextLength == 268435456);
  EXPECT_EQ(DefaultLimitProbe().Limit(), LContainer::kMaxTextLength);
  SmallLimitTree small;
  // The limit itself is allowed: 8 characters are stored, 9 are refused.
  EXPECT_TRUE(small.SetValue(L"/at", std::wstring(SmallLimitTree::kLimit, L'x')));
  EXPECT_FALSE(small.SetValue(L"/over", std::wstring(SmallLimitTree::kLimit + 1, L'x')));
  EXPECT_TRUE(small.Exists(L"/at"));
  EXPECT_FALSE(small.Exists(L"/over"));
}

TEST(LContainer, ResolvesRelativePaths) {
  LContainer tree;
  EXPECT_EQ(tree.MakeKey(L"x"), L"/x");
  // At the root "./x" gives a key with an empty first segment, which is not the same key as "/x";
  // under "/a" it gives the same key as a plain "x".
  EXPECT_EQ(tree.MakeKey(L"./x"), L"//x");
  EXPECT_EQ(tree.MakeKey(L""), L"/");
  tree.SetCurrentPath(L"/a");
  EXPECT_EQ(tree.MakeKey(L"x"), L"/a/x");
  EXPECT_EQ(tree.MakeKey(L"./x"), L"/a/x");
  EXPECT_EQ(tree.MakeKey(L"/b"), L"/b");
  EXPECT_EQ(tree.MakeKey(L"../x//y/"), L"/a/../x//y/") << "nothing else is normalised";

  ASSERT_TRUE(tree.SetValue(L"x", L"1"));
  EXPECT_EQ(tree.GetString(L"/a/x"), L"1");
  EXPECT_EQ(tree.GetString(L"./x"), L"1");

  // A closing slash on the current path is not doubled in the key.
  tree.SetCurrentPath(L"/a/b/");
  EXPECT_EQ(tree.MakeKey(L"x"), L"/a/b/x");
  tree.SetCurrentPath(L"c");  // relative to the current path
  EXPECT_EQ(tree.MakeKey(L"x"), L"/a/b/c/x");
  // An empty path goes back to the root instead of staying at "/a/b/c".
  tree.SetCurrentPath(L"");
  EXPECT_EQ(tree.MakeKey(L"x"), L"/x");
}

TEST(LContainer, ListsDirectChildrenInCodeUnitOrder) {
  LContainer tree;
  for (const wchar_t* name : {L"Label2", L"label1", L"Label10", L"Box"}) {
    ASSERT_TRUE(tree.SetValue(std::wstring(L"/Controls/") + name + L"/Type", L"1"));
  }
  ASSERT_TRUE(tree.SetValue(L"/Controls/zeta", L"v"));
  ASSERT_TRUE(tree.SetValue(L"/Controls/Alpha", L"v"));
  ASSERT_TRUE(tree.SetValue(L"/Controlsx/Other/Type", L"1"));
  tree.SetCurrentPath(L"/Controls");
  // Uppercase sorts before lowercase, and "Label10" before "Label2" because '1' is less than '2'.
  // "/Controlsx" begins with the same letters but is a sibling, so its "Other" must not show up.
  EXPECT_EQ(tree.GetNodeNames(true), (Texts{L"Box", L"Label10", L"Label2", L"label1"}));
  EXPECT_EQ(Keys(tree.GetValueKeys()), (Texts{L"/Controls/Alpha", L"/Controls/zeta"}));
}

TEST(LContainer, SiblingWithLongerNameIsNotAChild) {
  LContainer tree;
  ASSERT_TRUE(tree.SetValue(L"/a/x", L"1"));
  ASSERT_TRUE(tree.SetValue(L"/ab", L"2"));
  ASSERT_TRUE(tree.SetValue(L"/ab/y", L"3"));
  tree.SetCurrentPath(L"/a");
  // "/ab" starts with "/a" as text, so the listing has to match up to the slash, as in "/a/".
  EXPECT_EQ(Keys(tree.GetValueKeys()), Texts{L"/a/x"});
  EXPECT_TRUE(tree.GetNodeKeys().empty());
  tree.SetCurrentPath(L"/missing");
  EXPECT_TRUE(tree.GetValueKeys().empty());
}

TEST(LContainer, ValueAndNodeMayShareAStem) {
  LContainer tree;
  ASSERT_TRUE(tree.SetValue(L"/a", L"text"));
  // The value is kept under "/a" and the node under "/a/", so neither overwrites the other.
  ASSERT_TRUE(tree.SetValue(L"/a/b", L"child"));
  EXPECT_EQ(tree.GetString(L"/a"), L"text");
  EXPECT_EQ(tree.GetString(L"/a/b"), L"child");
  EXPECT_EQ(Keys(tree.GetValueKeys()), Texts{L"/a"});
  EXPECT_EQ(tree.GetNodeNames(true), Texts{L"a"});
}

TEST(LContainer, GettersAndDefaults) {
  LContainer tree;
  ASSERT_TRUE(tree.SetValue(L"/n/v", L"12abc"));
  ASSERT_TRUE(tree.SetInt(L"/neg", -42));
  ASSERT_TRUE(tree.SetString(L"/s", L"hello"));
  EXPECT_EQ(tree.GetString(L"/neg"), L"-42");
  EXPECT_EQ(tree.GetInt(L"/neg", 0), -42);
  EXPECT_EQ(tree.GetInt(L"/n/v", 0), 12);
  EXPECT_EQ(tree.GetInt(L"/missing", 7), 7);
  EXPECT_EQ(tree.GetString(L"/s", L"d"), L"hello");
  EXPECT_EQ(tree.GetString(L"/missing", L"d"), L"d");
  // A node path gives an empty text, also from the copying overload.
  EXPECT_EQ(tree.GetString(L"/n/"), L"");
  // The node has an entry, so the default is not used; it is for missing keys.
  EXPECT_EQ(tree.GetString(L"/n/", L"d"), L"");
  // Compares addresses: for a missing key the overload without a default returns a reference to
  // the shared empty string.
  EXPECT_EQ(&tree.GetString(L"/missing"), &LT::GetEmptyString());
  EXPECT_DOUBLE_EQ(tree.GetDouble(L"/missing", 2.5), 2.5);
}

TEST(LContainer, GetBoolReadsANumber) {
  struct Case {
    const wchar_t* text;
    bool value;
  };
  // The text is read as a number, and a text without one, such as "true" or "", counts as zero.
  // 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits.
  const Case cases[] = {{L"1", true},  {L"2", true},     {L"-1", true},          {L"0", false},
                        {L"", false},  {L"true", false}, {L"4294967296", true}, {L" 3x", true},
                        {L"1,5", true}};
  LContainer tree;
  for (const char* locale : {"C", zrtest::kCommaLocale}) {
    ZR_WITH_LOCALE(guard, locale);
    for (const Case& c : cases) {
      ASSERT_TRUE(tree.SetValue(L"/b", c.text));
      // The opposite of the expected value goes in as the default, so falling back to it would
      // fail the check.
      EXPECT_EQ(tree.GetBool(L"/b", !c.value), c.value) << c.text << " in " << locale;
    }
  }
  EXPECT_TRUE(tree.GetBool(L"/missing", true));
  EXPECT_FALSE(tree.GetBool(L"/missing", false));
}

TEST(LContainer, GetDoubleAcceptsPointAndCommaInEitherLocale) {
  LContainer tree;
  // The comma is a decimal sign, not a grouping one: the value is 4, not 4000000.
  ASSERT_TRUE(tree.SetValue(L"/comma", L"4,000000"));
  ASSERT_TRUE(tree.SetValue(L"/point", L"2.5"));
  for (const char* locale : {"C", zrtest::kCommaLocale}) {
    ZR_WITH_LOCALE(guard, locale);
    EXPECT_DOUBLE_EQ(tree.GetDouble(L"/comma", 0), 4.0) << locale;
    EXPECT_DOUBLE_EQ(tree.GetDouble(L"/point", 0), 2.5) << locale;
  }
}

TEST(LContainer, StoringTwiceKeepsOneEntry) {
  LContainer tree;
  ASSERT_TRUE(tree.SetValue(L"/a/x", L"1"));
  ASSERT_TRUE(tree.SetValue(L"/a/x", L"2"));
  tree.SetCurrentPath(L"/a");
  EXPECT_EQ(Keys(tree.GetValueKeys()), Texts{L"/a/x"});
  EXPECT_EQ(tree.GetString(L"x"), L"2");
}

TEST(LContainer, TakeStringEmptiesTheEntryWithoutNotifying) {
  WatchedTree tree;
  ASSERT_TRUE(tree.SetValue(L"/a", L"moved"));
  const int before = tree.changes;
  // Takes the text but leaves the entry, now empty, so the later read gives "" and not the
  // default.
  EXPECT_EQ(tree.TakeString(L"/a"), L"moved");
  EXPECT_TRUE(tree.Exists(L"/a"));
  EXPECT_EQ(tree.GetString(L"/a", L"d"), L"");
  EXPECT_EQ(tree.TakeString(L"/missing"), L"");
  EXPECT_EQ(tree.changes, before);
}

TEST(LContainer, ChangesNotifyWithReasonZero) {
  WatchedTree tree;
  ASSERT_TRUE(tree.SetValue(L"/a", L"1"));
  EXPECT_EQ(tree.changes, 1);
  ASSERT_TRUE(tree.SetInt(L"/b", 2));
  EXPECT_EQ(tree.changes, 2);
  EXPECT_FALSE(tree.SetValue(L"/c/", L"x"));
  EXPECT_EQ(tree.changes, 2);
  tree.SetCurrentPath(L"/a");
  tree.Clear();
  // One more than before: Clear notifies once and SetCurrentPath not at all.
  EXPECT_EQ(tree.changes, 3);
  EXPECT_EQ(tree.lastReason, 0);
  EXPECT_FALSE(tree.Exists(L"/a"));
  EXPECT_EQ(tree.MakeKey(L"x"), L"/x") << "Clear resets the current path";
}

TEST(LContainer, NameFromPath) {
  EXPECT_EQ(LContainer::GetNameFromPath(L"/Controls/Label1/Type"), L"Type");
  // The name is what follows the last slash; a path that ends in a slash, or has none, gives an
  // empty name.
  EXPECT_EQ(LContainer::GetNameFromPath(L"/Controls/"), L"");
  EXPECT_EQ(LContainer::GetNameFromPath(L"Type"), L"");
}

}  // namespace
