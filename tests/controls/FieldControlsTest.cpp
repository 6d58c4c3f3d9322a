/*
 * Tests the controls that show a column as a check box, as formatted text or as a picture. Each
 * test fills a cursor, places an instance for the current record and then looks at what drawing
 * produces. Most compare the drawing commands recorded by a device context, which fixes positions
 * and sizes exactly; the last one renders to real pixels. The built-in check box pictures are
 * tested first, because later tests use them as the expected result.
 */
#include <gtest/gtest.h>

#include <thread>

#include "LT/draw/LCairoDC.h"
#include "controls/CheckBox.h"
#include "controls/CheckBoxPictures.h"
#include "controls/ControlDrawSupport.h"
#include "controls/ControlTestSupport.h"
#include "controls/FieldLabel.h"
#include "controls/FieldPicture.h"
#include "support/MemoryCursor.h"

namespace {

using namespace zrtest;
using Lines = std::vector<std::wstring>;

std::wstring Base64Of(const LT::LBitmap& picture) {
  std::wstring text;
  picture.ToBase64PNG(text);
  return text;
}

// The picture of the first image record, as the page script writes it.
std::wstring DrawnPicture(const Lines& records) {
  for (const std::wstring& r : records) {
    // The picture data is whatever follows the last space of the record, which works because
    // Base64 text contains no spaces. If no image was drawn the function returns an empty string.
    if (r.compare(0, 6, L"image ") == 0) return r.substr(r.rfind(L' ') + 1);
  }
  return {};
}

class FieldControls : public testing::Test {
 protected:
  // The report shares the cursor with the fixture, so tests can go on adding columns and moving
  // the position through their own reference.
  FieldControls() { report.cursor = cursor; }
  fbl::smart_ptr<MemoryCursor> cursor{new MemoryCursor};
  FakeControlReport report;
};

TEST(CheckBoxPictures, BuiltInFramesWithAndWithoutTick) {
  const LT::LBitmap& unchecked = GetBuiltInCheckBoxPicture(false);
  const LT::LBitmap& checked = GetBuiltInCheckBoxPicture(true);
  for (const LT::LBitmap* picture : {&unchecked, &checked}) {
    ASSERT_EQ(picture->GetWidth(), 13);
    ASSERT_EQ(picture->GetHeight(), 13);
    // Walks along the top row and down the right-hand column, where the frame is opaque grey. The
    // pixel at 2, 2 inside the frame is fully transparent, so the background shows through.
    for (int i = 0; i < 13; ++i) {
      EXPECT_EQ(Pixel(picture->GetSurface(), i, 0), 0xFFCBCBCBu);
      EXPECT_EQ(Pixel(picture->GetSurface(), 12, i), 0xFFCBCBCBu);
    }
    EXPECT_EQ(Pixel(picture->GetSurface(), 2, 2), 0u);
  }
  // The centre pixel tells the two pictures apart: transparent without the tick, opaque black with
  // it.
  EXPECT_EQ(Pixel(unchecked.GetSurface(), 6, 6), 0u);
  EXPECT_EQ(Pixel(checked.GetSurface(), 6, 6), 0xFF000000u);
  EXPECT_EQ(Pixel(checked.GetSurface(), 9, 3), 0xFF000000u);
}

TEST(CheckBoxPictures, DecodedOnceForAllThreads) {
  // The first index is the caller, the second the picture: 0 for checked, 1 for unchecked. The
  // threads write to different elements, which are read after both joins, so no lock is needed.
  cairo_surface_t* seen[2][2] = {};
  std::thread a([&] { seen[0][0] = GetBuiltInCheckBoxPicture(true).GetSurface(); });
  std::thread b([&] { seen[1][0] = GetBuiltInCheckBoxPicture(true).GetSurface(); });
  a.join();
  b.join();
  seen[0][1] = GetBuiltInCheckBoxPicture(false).GetSurface();
  seen[1][1] = GetBuiltInCheckBoxPicture(false).GetSurface();
  // Equal surface pointers mean both threads got the same picture, not two that merely look alike.
  EXPECT_EQ(seen[0][0], seen[1][0]);
  EXPECT_EQ(seen[0][1], seen[1][1]);
  EXPECT_NE(seen[0][0], seen[0][1]);
}

TEST_F(FieldControls, OnlyTheTextOneChecksTheBox) {
  cursor->Column(L"flag", fbl::kTypeString);
  // Near misses on purpose: "true", "-1" and " 1" with its leading space all leave the box
  // unchecked. A NULL follows as the seventh record.
  for (const wchar_t* text : {L"1", L"0", L"true", L"-1", L"", L" 1"}) cursor->Row({TextValue(text)});
  cursor->Row({nullptr});
  ZRP_Control_FieldBool box(&report, Props({{L"field", Text(L"flag")}, {L"size", Text(L"100;20")}}));
  const std::wstring checked = Base64Of(GetBuiltInCheckBoxPicture(true));
  const std::wstring unchecked = Base64Of(GetBuiltInCheckBoxPicture(false));
  for (uint32_t record = 1; record <= 7; ++record) {
    cursor->put_Position(record);
    InstancePtr p = MakeInstance(box);
    box.Place(p.get());
    // Record 1 holds "1" and is the one expected to be checked. Comparing encoded pictures covers
    // every pixel, not just the size.
    EXPECT_EQ(DrawnPicture(DrawnRecords(box, p.get(), LT::LRect(0, 0, 100, 20))), record == 1 ? checked : unchecked)
        << "record " << record;
  }
}

TEST_F(FieldControls, CheckBoxPictureThenLabel) {
  cursor->Column(L"flag", fbl::kTypeLong).Row({LongValue(1)});
  ZRP_Control_FieldBool box(&report, Props({{L"field", Text(L"flag")}, {L"size", Text(L"100;20")},
                                           {L"label", Text(L"Paid")}, {L"print_if_empty", Bool(false)}}));
  InstancePtr p = MakeInstance(box);
  box.Place(p.get());
  EXPECT_TRUE(p->print);
  PictureSizeDC dc;
  EXPECT_EQ(box.Draw(dc, LT::LRect(5, 6, 100, 20), p.get()), L"");
  // The picture starts 2 in from the left, at 5 + 2 = 7. Its 13 rows leave 7 of the 20 free, 4
  // above and 3 below, hence 6 + 4 = 10. The label begins 3 after the picture, at 7 + 13 + 3 = 23,
  // and ends 2 before the right edge: 23 + 80 = 103 out of 105.
  EXPECT_EQ(Records(dc.Script), (Lines{L"brush 1", L"frect 5 6 100 20", L"image 7 10 13x13", L"textcolor 00000000",
                                       L"font Arial#000#11#0",
                                       L"label 23 6 80 20 17 1.05 Paid"}));
}

TEST_F(FieldControls, ReportPicturesReplaceTheBuiltInOnes) {
  cursor->Column(L"flag", fbl::kTypeString).Row({TextValue(L"1")}).Row({TextValue(L"0")});
  const LT::LBitmap own = SolidPicture(30, 30, 0x00FF00);
  const LT::LBitmap ownEmpty = SolidPicture(4, 4, 0xFF0000);
  // The report gets the address of a local picture, so that picture has to live until the last
  // draw.
  report.checkmark = &own;
  ZRP_Control_FieldBool box(&report, Props({{L"field", Text(L"flag")}, {L"size", Text(L"100;20")}}));
  auto draw = [&](uint32_t record) {
    cursor->put_Position(record);
    InstancePtr p = MakeInstance(box);
    box.Place(p.get());
    PictureSizeDC dc;
    box.Draw(dc, LT::LRect(0, 0, 100, 20), p.get());
    // The image is the third record, after the brush and the background rectangle.
    return Records(dc.Script)[2];
  };
  EXPECT_EQ(draw(1), L"image 2 -5 30x30");  // taller than the box: overhangs it by 5 above and below
  // Only the checked picture has been replaced so far, so the unchecked state still uses the
  // built-in one.
  EXPECT_EQ(draw(2), L"image 2 4 13x13");
  report.checkmarkEmpty = &ownEmpty;
  // The same control picks up the new picture, so the report is asked again at each draw. Centred,
  // it lies at (20 - 4) / 2 = 8.
  EXPECT_EQ(draw(2), L"image 2 8 4x4");
}

TEST_F(FieldControls, EmptyValueMakesAnEmptyBoxAndRulesReadTheNumber) {
  cursor->Column(L"flag", fbl::kTypeLong).Row({LongValue(1)}).Row({nullptr});
  ZRP_Control_FieldBool box(&report, Props({{L"field", Text(L"flag")}, {L"print_if_empty", Bool(false)}}));
  box.AddConditionalFormat(ZConditionalFormat::kEqual, 1, L"", L"", false, LT::LColor(255, 0, 0), LT::LColor(0, 0, 0),
                           false, false, false, false);
  cursor->put_Position(1);
  InstancePtr set = MakeInstance(box);
  box.Place(set.get());
  EXPECT_TRUE(set->print);
  // The rule compares the column's number, 1, although the control shows a picture.
  EXPECT_NE(set->rule, nullptr);
  cursor->put_Position(2);
  InstancePtr none = MakeInstance(box);
  box.Place(none.get());
  // A NULL draws as an unchecked box elsewhere, but with print_if_empty off it counts as empty and
  // is not printed.
  EXPECT_FALSE(none->print);
}

TEST_F(FieldControls, FieldLabelShowsTheFormattedValueInItsFrame) {
  cursor->Column(L"price", fbl::kTypeDouble).Row({DoubleValue(1234.5)});
  ZRP_Control_FieldLabel field(&report, Props({{L"field", Text(L"price")}, {L"size", Text(L"100;20")},
                                              {L"pattern", Text(L"#,##0.00")}}));
  field.AddConditionalFormat(ZConditionalFormat::kGreater, 1000, L"", L"", false, LT::LColor(255, 0, 0),
                             LT::LColor(0, 0, 255), false, false, false, false);
  InstancePtr p = MakeInstance(field);
  field.Place(p.get());
  ASSERT_NE(p->displayText, nullptr);
  EXPECT_EQ(*p->displayText, L"1,234.50");
  EXPECT_NE(p->rule, nullptr);  // the rule compares the number, not the formatted text
  const Lines records = DrawnRecords(field, p.get(), LT::LRect(0, 0, 100, 20));
  // The first colour of the rule fills the background, the second one colours the text.
  EXPECT_EQ(records[0], L"brush 0 FF000000");  // text controls take the rule's colours
  EXPECT_EQ(records[2], L"textcolor 0000FF00");
  // The text keeps 2 free on both sides: 100 - 2 - 2 = 96.
  EXPECT_EQ(records.back(), L"label 2 0 96 20 17 1.05 1,234.50");
}

TEST_F(FieldControls, FieldPictureFromBytesPerRecord) {
  const std::string png = PngBytes(SolidPicture(11, 7, 0x00FF00));
  cursor->Column(L"photo", fbl::kTypeBLOB).Column(L"other", fbl::kTypeBLOB);
  // The bytes are set by column index after the row is added. The two columns mirror each other:
  // record 1 has a good picture in "photo" and junk in "other", record 2 has no bytes in "photo"
  // and the picture in "other".
  cursor->Row({nullptr, nullptr}).Bytes(0, std::vector<char>(png.begin(), png.end())).Bytes(1, {'x'});
  cursor->Row({nullptr, nullptr}).Bytes(0, {}).Bytes(1, std::vector<char>(png.begin(), png.end()));
  ZRP_Control_FieldPicture picture(&report, Props({{L"field", Text(L"photo")}, {L"size", Text(L"50;50")}}));
  auto width = [&](uint32_t record) {
    cursor->put_Position(record);
    InstancePtr p = MakeInstance(picture);
    picture.Place(p.get());
    // A size of 0 by 0 without fitting returns the picture at its own size, 11 wide here.
    return std::make_pair(picture.GetBitmap(p.get(), 0, 0, false).GetWidth(), picture.IsEmpty(p.get()));
  };
  EXPECT_EQ(width(1), std::make_pair(11, false));
  EXPECT_EQ(width(2), std::make_pair(0, true));  // a NULL value: no bytes
  // The same control has to read the other column from here on, so the expected results change
  // places.
  picture.SetProperty(L"field", Text(L"other"));
  EXPECT_EQ(width(1), std::make_pair(0, true));  // not a picture
  EXPECT_EQ(width(2), std::make_pair(11, false));

  cursor->put_Position(1);
  InstancePtr p = MakeInstance(picture);
  // Bytes that are not a picture give an empty bitmap even when fitting is asked for, so the
  // scaling has to cope with a size of zero.
  EXPECT_EQ(picture.GetBitmap(p.get(), 100, 50, true).GetHeight(), 0);
  cursor->put_Position(2);
  InstancePtr q = MakeInstance(picture);
  const LT::LBitmap fitted = picture.GetBitmap(q.get(), 22, 100, true);
  // An 11 by 7 picture in a space of 22 by 100 is limited by its width: the factor is 22 / 11 = 2,
  // so the height becomes 14 and the proportions are kept.
  EXPECT_EQ(fitted.GetWidth(), 22);
  EXPECT_EQ(fitted.GetHeight(), 14);
  // No position was given in the properties, so this is the default.
  EXPECT_EQ(picture.get_Left(), 2);
}

TEST_F(FieldControls, RenderedCheckBox) {
  cursor->Column(L"flag", fbl::kTypeString).Row({TextValue(L"1")});
  ZRP_Control_FieldBool box(&report, Props({{L"field", Text(L"flag")}, {L"size", Text(L"80;21")},
                                           {L"label", Text(L"Done")}, {L"^border", Int(15)},
                                           {L"border_color", Text(L"0000FF")}}));
  InstancePtr p = MakeInstance(box);
  box.Place(p.get());
  LT::LCairoDC dc(90, 25);
  dc.SetBrush(LT::LBrush(LT::GetWhiteColor()));
  // The canvas is larger than the control and painted white first, so a pixel outside the control,
  // such as 85, 10, shows whether drawing went past its edge.
  dc.FillRect(0, 0, 90, 25);
  box.Draw(dc, LT::LRect(0, 0, 80, 21), p.get());
  EXPECT_EQ(Pixel(dc, 40, 0), 0xFF0000FFu);      // the frame
  EXPECT_EQ(Pixel(dc, 3, 4), 0xFFCBCBCBu);       // the box's corner: 1 + 2 across, 1 + 3 down
  // The centre of the 13 by 13 picture, 6 across and 6 down from its corner, where the checked
  // picture is black.
  EXPECT_EQ(Pixel(dc, 3 + 6, 4 + 6), 0xFF000000u);  // the tick
  EXPECT_EQ(Pixel(dc, 85, 10), 0xFFFFFFFFu);
}

}  // namespace
