/*
 * PackPageItems turns the items and fills of a page into bytes, and UnpackPageItems rebuilds them
 * in a ZOutputItems. Items with a picture are kept as objects in the live list, so the bytes can
 * be read only together with the list from the same packing. A ZOutputItems serves page after
 * page: Restart comes before each further unpacking, and an instance that nothing else holds is
 * filled again. The tests cover the round trip, damaged bytes and the change from one page to the
 * next.
 */
#include <gtest/gtest.h>

#include "LT/image/EncodedPicture.h"
#include "controls/ConditionalFormat.h"
#include "controls/Control.h"
#include "engine/GenerationSupport.h"
#include "engine/PackedItems.h"
#include "engine/ReportData.h"

namespace {

using namespace zrtest;

class PackedItems : public testing::Test {
 protected:
  PackedItems() : report(data.Report(L"SELECT region, item, amount FROM sales", Fixture("grouped_sales.xml"))) {}

  ZControl& Control(size_t i) { return *Engine(report).data->reportBody->controls.at(i); }

  // The report is made from data, so data is declared first and destroyed last.
  GenerationData data;
  ReportPtr report;
};

// Every field of an item comes back: geometry, colours, flags, rule, and the texts with their
// sharing (a source text that is the display text stays one text); a wide text stays wide.
// Items that hold a picture come back as the very objects, in their place among the others.
TEST_F(PackedItems, ItemsAndFillsComeBackAsTheyWere) {
  // The unpacked item points to this same object, so it has to outlive the item; the check
  // compares addresses, not contents.
  const ZConditionalFormat rule;
  ZInstanceRef first = NewControlInstance(Control(0));
  first->x = -5;
  // The largest 32-bit integer, next to a negative x, shows that neither range nor sign is lost.
  first->y = 2147483647;
  first->height = 17;
  first->backColor = LT::LColor(1, 2, 3);
  // A colour that is not set has to come back unset, not as black.
  first->foreColor = LT::LColor();
  first->rule = &rule;
  first->ruleEvaluated = true;
  first->print = false;
  first->displayText = MakeRecordText(L"Item 000001");
  // Copies the pointer, not the characters. The check below compares pointers too, so two equal
  // texts stored separately would fail it.
  first->sourceText = first->displayText;
  // U+1F600 takes two units where wchar_t has 16 bits and one where it has 32.
  first->wrappedText = MakeRecordText(L"\u0416\u20ac \U0001F600\nline");
  first->shownLines = MakeRecordText(L"line");
  // An empty text is not the same as no text: this link has to come back as a pointer to an empty
  // string, while the texts that bare leaves out come back null.
  first->link = MakeRecordText(L"");
  first->fontText = std::make_unique<std::wstring>(L"Arial, 8, bold");
  ZInstanceRef picture = NewControlInstance(Control(1));
  picture->sharedResource = std::make_shared<LT::LEncodedPicture>();
  ZInstanceRef bare = NewControlInstance(Control(1));
  bare->placed = true;
  bare->prePlaceRun = true;
  ZFillRef fill(new ZFillRecord);
  fill->color = LT::LColor(200, 100, 0);
  fill->x = 1;
  fill->y = 2;
  fill->width = 3;
  fill->height = -4;

  std::vector<ZInstanceRef> live;
  // Only picture lands in live; first and bare are written out, which is why items[0] comes back
  // as a new object and items[1] as the old one.
  const std::string bytes = PackPageItems({first, picture, bare}, {fill}, live);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0], picture);
  ZOutputItems out;
  ASSERT_TRUE(UnpackPageItems(bytes, live, out));
  const std::vector<ZInstanceRef>& items = out.items;
  const std::vector<ZFillRef>& fills = out.fills;
  ASSERT_EQ(items.size(), 3u);
  const ZControlInstance& a = *items[0];
  EXPECT_NE(items[0], first);
  EXPECT_EQ(&a.control(), &Control(0));
  EXPECT_EQ(a.x, -5);
  EXPECT_EQ(a.y, 2147483647);
  EXPECT_EQ(a.height, 17);
  EXPECT_EQ(a.backColor, first->backColor);
  EXPECT_FALSE(a.foreColor.IsSet());
  EXPECT_EQ(a.rule, &rule);
  EXPECT_TRUE(a.ruleEvaluated);
  EXPECT_FALSE(a.placed);
  EXPECT_FALSE(a.prePlaceRun);
  EXPECT_FALSE(a.print);
  EXPECT_EQ(*a.displayText, L"Item 000001");
  EXPECT_EQ(a.sourceText, a.displayText) << "one shared text";
  EXPECT_EQ(*a.wrappedText, *first->wrappedText);
  ASSERT_TRUE(a.shownLines);
  EXPECT_EQ(*a.shownLines, L"line");
  ASSERT_TRUE(a.link);
  EXPECT_EQ(*a.link, L"");
  ASSERT_TRUE(a.fontText);
  EXPECT_EQ(*a.fontText, L"Arial, 8, bold");
  EXPECT_EQ(items[1], picture);
  const ZControlInstance& c = *items[2];
  EXPECT_TRUE(c.placed && c.prePlaceRun && c.print && !c.ruleEvaluated);
  EXPECT_FALSE(c.displayText || c.sourceText || c.wrappedText || c.shownLines || c.link || c.fontText);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0]->color, fill->color);
  EXPECT_EQ(std::vector<int>({fills[0]->x, fills[0]->y, fills[0]->width, fills[0]->height}),
            std::vector<int>({1, 2, 3, -4}));
}

// Bytes cut anywhere, or naming a live item that is not there, are refused, never overrun.
TEST_F(PackedItems, DamagedBytesAreRefused) {
  ZInstanceRef item = NewControlInstance(Control(0));
  item->displayText = MakeRecordText(L"some text");
  ZInstanceRef picture = NewControlInstance(Control(1));
  picture->sharedResource = std::make_shared<LT::LEncodedPicture>();
  std::vector<ZInstanceRef> live;
  const std::string bytes = PackPageItems({item, picture}, {ZFillRef(new ZFillRecord)}, live);
  ZOutputItems out;
  // Each shorter length is tried, from 0 to one byte less than the whole. Restart comes first, so
  // that no attempt builds on what a failed one may have left.
  for (size_t size = 0; size < bytes.size(); ++size) {
    out.Restart();
    EXPECT_FALSE(UnpackPageItems(std::string_view(bytes).substr(0, size), live, out)) << size;
  }
  out.Restart();
  EXPECT_FALSE(UnpackPageItems(bytes, {}, out)) << "the live item is missing";
}

// Output unpacks page after page into the same lists, filling the last page's instances,
// texts and fills anew: a page takes nothing over from the one before (texts, font, rule,
// flags, position, colours), and what someone still holds from it is left as it was; a text
// watched through a weak pointer (as the HTML control keeps its layouts) is gone, not changed.
TEST_F(PackedItems, APageUnpackedAfterAnotherTakesNothingOver) {
  const ZConditionalFormat rule;
  ZInstanceRef full = NewControlInstance(Control(0));
  full->x = 7;
  full->y = 9;
  full->height = 11;
  full->backColor = LT::LColor(1, 2, 3);
  full->rule = &rule;
  full->ruleEvaluated = full->placed = full->prePlaceRun = true;
  full->print = false;
  full->displayText = MakeRecordText(L"first page's long text");
  full->wrappedText = MakeRecordText(L"first page's\nlong text");
  full->link = MakeRecordText(L"https://example.org/");
  full->fontText = std::make_unique<std::wstring>(L"Arial, 8, bold");
  ZInstanceRef kept = NewControlInstance(Control(0));
  kept->displayText = MakeRecordText(L"kept by someone");
  kept->y = 40;
  ZFillRef fill(new ZFillRecord);
  fill->width = 99;
  std::vector<ZInstanceRef> firstLive;
  const std::string first = PackPageItems({full, kept}, {fill}, firstLive);

  ZInstanceRef bare = NewControlInstance(Control(1));
  ZInstanceRef shortText = NewControlInstance(Control(0));
  shortText->displayText = MakeRecordText(L"ab");
  shortText->sourceText = shortText->displayText;
  std::vector<ZInstanceRef> secondLive;
  const std::string second = PackPageItems({bare, shortText}, {}, secondLive);

  ZOutputItems out;
  ASSERT_TRUE(UnpackPageItems(first, firstLive, out));
  ASSERT_EQ(out.items.size(), 2u);
  // Three ways to look at the first page: held owns a whole instance, heldText owns only a text of
  // the other one, and reusable is a bare pointer that owns nothing. So items[0] may be filled
  // again but its text may not be overwritten, and items[1] has to be replaced.
  const ZInstanceRef held = out.items[1];
  const ZRecordText heldText = out.items[0]->displayText;
  const ZControlInstance* reusable = out.items[0].get();
  out.Restart();
  ASSERT_TRUE(UnpackPageItems(second, secondLive, out));
  ASSERT_EQ(out.items.size(), 2u);
  EXPECT_TRUE(out.fills.empty());
  const ZControlInstance& a = *out.items[0];
  EXPECT_EQ(&a.control(), &Control(1));
  // These are the values of a new instance, with -1 as its height; leftovers of the first page
  // would be 7, 9 and 11.
  EXPECT_EQ(std::vector<int>({a.x, a.y, a.height}), std::vector<int>({0, 0, -1}));
  EXPECT_EQ(a.backColor, bare->backColor);
  EXPECT_EQ(a.rule, nullptr);
  EXPECT_TRUE(!a.ruleEvaluated && !a.placed && !a.prePlaceRun && a.print);
  EXPECT_FALSE(a.displayText || a.sourceText || a.wrappedText || a.shownLines || a.link || a.fontText);
  const ZControlInstance& b = *out.items[1];
  ASSERT_TRUE(b.displayText);
  EXPECT_EQ(*b.displayText, L"ab");
  EXPECT_EQ(b.sourceText, b.displayText);
  EXPECT_FALSE(b.wrappedText || b.link || b.fontText);
  EXPECT_EQ(out.items[0].get(), reusable) << "an instance nothing else held is filled anew";

  EXPECT_NE(held, out.items[0]);
  EXPECT_NE(held, out.items[1]);
  EXPECT_EQ(held->y, 40);
  EXPECT_EQ(*held->displayText, L"kept by someone");
  EXPECT_EQ(*heldText, L"first page's long text");

  // A weak pointer does not keep the text alive, so both outcomes pass below: the text is gone, or
  // it still reads ab. Writing the new page's text into the same string would fail.
  const std::weak_ptr<const std::wstring> watched = out.items[1]->displayText;
  out.Restart();
  ASSERT_TRUE(UnpackPageItems(first, firstLive, out));
  EXPECT_EQ(*out.items[0]->displayText, L"first page's long text");
  if (const ZRecordText text = watched.lock()) {
    EXPECT_EQ(*text, L"ab");
  }
}

}  // namespace
