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

  GenerationData data;
  ReportPtr report;
};

// Every field of an item comes back: geometry, colours, flags, rule, and the texts with their
// sharing (a source text that is the display text stays one text); a wide text stays wide.
// Items that hold a picture come back as the very objects, in their place among the others.
TEST_F(PackedItems, ItemsAndFillsComeBackAsTheyWere) {
  const ZConditionalFormat rule;
  ZInstanceRef first = NewControlInstance(Control(0));
  first->x = -5;
  first->y = 2147483647;
  first->height = 17;
  first->backColor = LT::LColor(1, 2, 3);
  first->foreColor = LT::LColor();
  first->rule = &rule;
  first->ruleEvaluated = true;
  first->print = false;
  first->displayText = MakeRecordText(L"Item 000001");
  first->sourceText = first->displayText;
  first->wrappedText = MakeRecordText(L"\u0416\u20ac \U0001F600\nline");
  first->shownLines = MakeRecordText(L"line");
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
  const std::string bytes = PackPageItems({first, picture, bare}, {fill}, live);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0], picture);
  std::vector<ZInstanceRef> items;
  std::vector<ZFillRef> fills;
  ASSERT_TRUE(UnpackPageItems(bytes, live, items, fills));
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
  for (size_t size = 0; size < bytes.size(); ++size) {
    std::vector<ZInstanceRef> items;
    std::vector<ZFillRef> fills;
    EXPECT_FALSE(UnpackPageItems(std::string_view(bytes).substr(0, size), live, items, fills)) << size;
  }
  std::vector<ZInstanceRef> items;
  std::vector<ZFillRef> fills;
  EXPECT_FALSE(UnpackPageItems(bytes, {}, items, fills)) << "the live item is missing";
}

}  // namespace
