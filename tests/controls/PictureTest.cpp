/*
 * Builds ZControl_Picture controls from property maps and follows them through a record: Place
 * prepares an instance, then GetBitmap and Draw read what that instance holds. The fixture lends
 * one bitmap cache to a fake report, so controls in the same test share loaded files and
 * remembered failures. Results are judged by bitmap widths, cache sizes and logged lines, by the
 * text records of a recording drawing context and, in the last test, by real pixels. Tests with a
 * cursor must position it before Place, because a placed instance keeps the picture of the record
 * it was placed on.
 */
#include <gtest/gtest.h>

#include "LT/image/LBitmapCache.h"
#include "LT/text/Utf8.h"
#include "controls/ControlDrawSupport.h"
#include "controls/ControlTestSupport.h"
#include "controls/Label.h"
#include "controls/Picture.h"
#include "support/MemoryCursor.h"
#include "support/TempDir.h"

namespace {

using namespace zrtest;
using Lines = std::vector<std::wstring>;

std::wstring Base64Of(const LT::LBitmap& picture) {
  std::wstring text;
  picture.ToBase64PNG(text);
  return text;
}

// The narrow form of the path is read as UTF-8, so the temporary directory's name has to be UTF-8
// for the control to find the file again.
std::wstring Wide(const std::filesystem::path& path) { return LT::FromUtf8(path.string()); }

class Picture : public testing::Test {
 protected:
  // The report holds a plain pointer to the cache. The cache is declared before the report, so it
  // is built first and destroyed last.
  Picture() { report.bitmapCache = &cache; }

  // The source overwrites any "picture" in props, while the size is only filled in when absent: a
  // caller may pass its own and otherwise gets 200 by 100.
  std::unique_ptr<ZControl_Picture> Make(const std::wstring& source, ZPropertyMap props = {}) {
    props[L"picture"] = LT::LSceneProperty(source);
    props.emplace(L"size", Text(L"200;100"));
    return std::make_unique<ZControl_Picture>(&report, std::move(props));
  }
  // The width of the record's picture after it was prepared; 0 when it has none.
  int RecordWidth(ZControl_Picture& control) {
    // A fresh instance on each call stands for one more record, so calling this twice on one
    // control shows what the control carries over between records. The arguments 0, 0, false ask
    // for the picture in its own size, not fitted to a box.
    InstancePtr p = MakeInstance(control);
    control.Place(p.get());
    return control.GetBitmap(p.get(), 0, 0, false).GetWidth();
  }

  LT::LBitmapCache cache;
  FakeControlReport report;
  TempDir dir;
};

TEST_F(Picture, SourceKindsByPrefix) {
  struct Case {
    const wchar_t* text;
    ZControl_Picture::SourceKind kind;
    const wchar_t* source;
  };
  // A recognised prefix is cut off and the rest becomes the source: "%URL_FIELD=link" gives
  // kColumnAddresses and "link". The match is case-sensitive, so "%file=x" falls through to
  // kPictureText just as base64 does, and get_Source is then empty instead of repeating the text.
  const Case cases[] = {{L"%FILE=/a/b.png", ZControl_Picture::kFile, L"/a/b.png"},
                        {L"%FIELD=photo", ZControl_Picture::kColumnPictures, L"photo"},
                        {L"%URL_FIELD=link", ZControl_Picture::kColumnAddresses, L"link"},
                        {L"%file=x", ZControl_Picture::kPictureText, L""},
                        {L"iVBORw0KGgo=", ZControl_Picture::kPictureText, L""}};
  for (const Case& c : cases) {
    auto control = Make(c.text);
    EXPECT_EQ(control->get_SourceKind(), c.kind) << c.text;
    EXPECT_EQ(control->get_Source(), c.source) << c.text;
  }
}

TEST_F(Picture, MissingFileIsTriedOnceAndEmptyOnEveryRecord) {
  const std::filesystem::path path = dir.file("late.png");
  // With print_if_empty off, Place clears the instance's print flag when there is no picture,
  // which makes the failed load visible without drawing.
  auto control = Make(L"%FILE=" + Wide(path), Props({{L"print_if_empty", Bool(false)}}));
  InstancePtr first = MakeInstance(*control);
  control->Place(first.get());
  EXPECT_FALSE(first->print);
  // The file appearing now changes nothing: the path was tried once.
  WriteFile(path, PngBytes(SolidPicture(5, 5, 0xFF0000)));
  InstancePtr second = MakeInstance(*control);
  control->Place(second.get());
  EXPECT_FALSE(second->print);
  EXPECT_TRUE(control->IsEmpty(second.get()));
  // The one entry is the failed path itself. A second load that succeeded would have added a
  // decoded picture, as in the shared file test, where the size is 2.
  EXPECT_EQ(cache.size(), 1u);

  // A new "picture" loads again; the failed path stays failed for the report's run.
  control->SetProperty(L"picture", LT::LSceneProperty(Base64Of(SolidPicture(5, 5, 0xFF0000))));
  EXPECT_EQ(RecordWidth(*control), 5);
  control->SetProperty(L"picture", LT::LSceneProperty(L"%FILE=" + Wide(path)));
  // The file exists by now and the control has shown another picture in between, so only the
  // failure remembered in the cache can still give 0.
  EXPECT_EQ(RecordWidth(*control), 0);
  EXPECT_GT(report.dirty, 0);
}

TEST_F(Picture, ControlsWithOneFileShareOnePicture) {
  const std::filesystem::path path = dir.file("shared.png");
  WriteFile(path, PngBytes(SolidPicture(8, 6, 0x00FF00)));
  auto a = Make(L"%FILE=" + Wide(path));
  auto b = Make(L"%FILE=" + Wide(path));
  InstancePtr pa = MakeInstance(*a), pb = MakeInstance(*b);
  a->Place(pa.get());
  b->Place(pb.get());
  const LT::LBitmap fromA = a->GetBitmap(pa.get(), 0, 0, false);
  EXPECT_EQ(fromA.GetWidth(), 8);
  // Equal surface pointers prove that both controls use the same pixels; equal sizes would also
  // pass for two separate decodings.
  EXPECT_EQ(fromA.GetSurface(), b->GetBitmap(pb.get(), 0, 0, false).GetSurface());
  EXPECT_EQ(cache.size(), 2u);  // the file, and its one decoded picture

  // Without a report cache the file still loads.
  report.bitmapCache = nullptr;
  // The temporary control lives until the end of the full expression, and RecordWidth hands back a
  // plain int, so nothing refers to it afterwards.
  EXPECT_EQ(RecordWidth(*Make(L"%FILE=" + Wide(path))), 8);
}

// The second call uses a new instance, so the decoded text has to serve later records too. Empty
// text and text that is no picture both end as width 0, without an error reaching the caller.
TEST_F(Picture, Base64TextShowsOnEveryRecord) {
  auto control = Make(Base64Of(SolidPicture(9, 4, 0x0000FF)));
  EXPECT_EQ(RecordWidth(*control), 9);
  EXPECT_EQ(RecordWidth(*control), 9);
  EXPECT_EQ(RecordWidth(*Make(L"")), 0);
  EXPECT_EQ(RecordWidth(*Make(L"not a picture")), 0);
}

TEST_F(Picture, ColumnsOfAddressesAndOfPicturesPerRecord) {
  fbl::smart_ptr<MemoryCursor> cursor(new MemoryCursor);
  cursor->Column(L"link", fbl::kTypeString).Column(L"svg", fbl::kTypeText).Column(L"bytes", fbl::kTypeBLOB);
  const std::string png = PngBytes(SolidPicture(12, 3, 0xFF00FF));
  // The third value is a null placeholder that Bytes then fills; its column index counts from 0,
  // so 2 is "bytes". The widths 6, 21 and 12 differ, so a picture taken from the wrong column
  // cannot pass.
  cursor->Row({TextValue(L"data:image/png;base64," + Base64Of(SolidPicture(6, 2, 0xFF0000))),
               TextValue(L"<svg xmlns='http://www.w3.org/2000/svg' width='21' height='7'/>"), nullptr})
      .Bytes(2, std::vector<char>(png.begin(), png.end()));
  // Each column fails in its own way here: a path with no file, text that is not SVG, and a blob
  // of zero bytes.
  cursor->Row({TextValue(L"/no/such/picture.png"), TextValue(L"no svg"), nullptr}).Bytes(2, {});
  report.cursor = cursor;

  auto address = Make(L"%URL_FIELD=link");
  auto text = Make(L"%FIELD=svg");
  auto bytes = Make(L"%FIELD=bytes");
  auto missing = Make(L"%FIELD=nothing");
  // Positions count from 1. The same controls serve both records, so the zeros on record 2 also
  // show that no picture of record 1 lingers in a control.
  cursor->put_Position(1);
  EXPECT_EQ(RecordWidth(*address), 6);
  EXPECT_EQ(RecordWidth(*text), 21);
  EXPECT_EQ(RecordWidth(*bytes), 12);
  EXPECT_EQ(RecordWidth(*missing), 0);
  cursor->put_Position(2);
  EXPECT_EQ(RecordWidth(*address), 0);
  EXPECT_EQ(RecordWidth(*text), 0);
  EXPECT_EQ(RecordWidth(*bytes), 0);

  // Each record keeps the picture it loaded.
  cursor->put_Position(1);
  InstancePtr p = MakeInstance(*address);
  address->Place(p.get());
  cursor->put_Position(2);
  // Read with the cursor on record 2, whose address gives no picture: 6 instead of 0 means the
  // bitmap comes from the instance, not from the cursor.
  EXPECT_EQ(address->GetBitmap(p.get(), 0, 0, false).GetWidth(), 6);
}

// Every address that gives no picture is named once, so a user can mend them all in one go;
// past a hundred one line says the rest are not named.
TEST_F(Picture, EachUnreadableAddressIsLoggedOnce) {
  fbl::smart_ptr<MemoryCursor> cursor(new MemoryCursor);
  cursor->Column(L"link", fbl::kTypeString);
  // One address comes twice and one is empty, so these four rows add only two distinct addresses
  // that can fail.
  const std::vector<std::wstring> links = {L"/no/a.png", L"/no/b.png", L"/no/a.png", L""};
  for (const std::wstring& link : links) cursor->Row({TextValue(link)});
  // These addresses differ from each other and from the two above, which takes the distinct
  // failures two past the limit.
  for (size_t i = 0; i < ZSourceProblemLog::kMaxLogged; ++i) cursor->Row({TextValue(L"/no/" + std::to_wstring(i) + L".png")});
  report.cursor = cursor;
  auto control = Make(L"%URL_FIELD=link");
  for (int32_t record = 1; record <= static_cast<int32_t>(links.size() + ZSourceProblemLog::kMaxLogged); ++record) {
    cursor->put_Position(record);
    EXPECT_EQ(RecordWidth(*control), 0);
  }
  const Lines lines = report.texts();
  // With a limit of 100 there are 102 distinct failing addresses: 100 lines name one each and a
  // single closing line stands for the rest, 101 in all. The assertion stops the test before lines
  // that do not exist are indexed.
  ASSERT_EQ(lines.size(), ZSourceProblemLog::kMaxLogged + 1);
  EXPECT_NE(lines[0].find(L"\"/no/a.png\" cannot be read"), std::wstring::npos) << LT::ToUtf8String(lines[0]);
  EXPECT_NE(lines[1].find(L"\"/no/b.png\" cannot be read"), std::wstring::npos) << LT::ToUtf8String(lines[1]);
  EXPECT_NE(lines.back().find(L"are not logged"), std::wstring::npos) << LT::ToUtf8String(lines.back());
}

TEST_F(Picture, FittingInProportionOrStretched) {
  const std::wstring picture = Base64Of(SolidPicture(400, 400, 0x808080));
  struct Case {
    ZPropertyMap props;
    int width, height;
  };
  // In proportion the smaller ratio wins: 200/400 is 0.5 and 100/400 is 0.25, so 400 x 400 becomes
  // 100 x 100. Without proportion each side takes its own ratio and fills 200 x 100. The empty map
  // shows that proportional is the default.
  const Case cases[] = {{{}, 100, 100},
                        {Props({{L"proportional", Bool(true)}}), 100, 100},
                        {Props({{L"proportional", Bool(false)}}), 200, 100}};
  for (const Case& c : cases) {
    ZPropertyMap props = c.props;
    auto control = Make(picture, std::move(props));
    InstancePtr p = MakeInstance(*control);
    const LT::LBitmap fitted = control->GetBitmap(p.get(), 200, 100, true);
    EXPECT_EQ(fitted.GetWidth(), c.width);
    EXPECT_EQ(fitted.GetHeight(), c.height);
    EXPECT_EQ(control->GetBitmap(p.get(), 0, 0, false).GetWidth(), 400);  // the record's own stays
    // A null instance is allowed and gives a bitmap without a surface.
    EXPECT_EQ(control->GetBitmap(nullptr, 200, 100, true).GetSurface(), nullptr);
  }
}

TEST_F(Picture, InnerMarginsDefaultToZero) {
  auto picture = Make(L"");
  EXPECT_EQ(picture->get_Left(), 0);
  EXPECT_EQ(picture->get_Right(), 0);
  EXPECT_EQ(Make(L"", Props({{L"left", Int(7)}}))->get_Left(), 7);
  // The zero belongs to the picture control: a label made with no properties has 2 on both sides.
  ZControl_Label label(&report, {});
  EXPECT_EQ(label.get_Left(), 2);
  EXPECT_EQ(label.get_Right(), 2);
}

// A 40 x 10 picture in a 200 x 100 control at (10, 20).
TEST_F(Picture, PlacementByScaleProportionAndAlignment) {
  const std::wstring picture = Base64Of(SolidPicture(40, 10, 0xFF0000));
  struct Case {
    const wchar_t* name;
    ZPropertyMap props;
    Lines drawn;  // between the clip and the unclip
  };
  // Centring gives y = 20 + (100 - 10) / 2 = 65 and x = 10 + (200 - 40) / 2 = 90; right and bottom
  // give 10 + 200 - 40 = 170 and 20 + 100 - 10 = 110. Scaling in proportion takes the smaller of
  // 200/40 and 100/10, which is 5. The picture is then 50 high and starts at y 45; positions are
  // divided by the scale, so 10 and 45 are recorded as 2 and 9. The second scale record, 0.2,
  // undoes the first. With no room, no scale is recorded and x is 10 + 150.
  const Case cases[] = {
      {L"own size, centred down, left", {}, {L"image 10 65 40x10"}},
      {L"centred both ways", Props({{L"align_horizontal", Int(1)}}), {L"image 90 65 40x10"}},
      {L"right and bottom", Props({{L"align_horizontal", Int(2)}, {L"align_vertical", Int(2)}}),
       {L"image 170 110 40x10"}},
      {L"top", Props({{L"align_vertical", Int(0)}}), {L"image 10 20 40x10"}},
      {L"empty alignment is the top", Props({{L"align_vertical", Text(L"")}}), {L"image 10 20 40x10"}},
      {L"scaled in proportion", Props({{L"scale", Bool(true)}}),
       {L"scale 5 5", L"image 2 9 40x10", L"scale 0.2 0.2"}},
      {L"stretched", Props({{L"scale", Bool(true)}, {L"proportional", Bool(false)}}),
       {L"scale 5 10", L"image 2 2 40x10", L"scale 0.2 0.1"}},
      // Margins wider than the box: the picture is not turned over into a negative width.
      {L"no room", Props({{L"scale", Bool(true)}, {L"proportional", Bool(false)}, {L"left", Int(150)},
                          {L"right", Int(150)}}),
       {L"image 160 20 40x10"}},
  };
  for (const Case& c : cases) {
    ZPropertyMap props = c.props;
    auto control = Make(picture, std::move(props));
    InstancePtr p = MakeInstance(*control);
    control->Place(p.get());
    PictureSizeDC dc;
    EXPECT_EQ(control->Draw(dc, LT::LRect(10, 20, 200, 100), p.get()), L"");
    // The background is filled before the clip is set, and the closing unclip must follow the
    // picture, or the clip would stay in force for whatever is drawn next.
    Lines expected = {L"brush 1", L"frect 10 20 200 100", L"clip 10 20 200 100"};
    expected.insert(expected.end(), c.drawn.begin(), c.drawn.end());
    expected.push_back(L"unclip");
    EXPECT_EQ(Records(dc.Script), expected) << c.name;
  }
}

TEST_F(Picture, FrameAndMarginsMakeTheClipAndTheContent) {
  auto control = Make(Base64Of(SolidPicture(40, 10, 0xFF0000)),
                      Props({{L"^border", Int(15)}, {L"border_size", Int(1)}, {L"left", Int(3)},
                             {L"align_vertical", Int(0)}}));
  InstancePtr p = MakeInstance(*control);
  PictureSizeDC dc;
  control->Draw(dc, LT::LRect(10, 20, 200, 100), p.get());
  const Lines records = Records(dc.Script);
  // The indexes below are taken from the end, since the frame puts its own records first. The size
  // is unsigned, so with too few records the subtraction would wrap round.
  ASSERT_GE(records.size(), 4u);
  // The frame takes 2 from every side: 10 + 2, 20 + 2, 200 - 4, 100 - 4. The left margin moves
  // only the picture, to 12 + 3 = 15, and leaves the clip alone.
  EXPECT_EQ(records[records.size() - 3], L"clip 12 22 196 96");
  EXPECT_EQ(records[records.size() - 2], L"image 15 22 40x10");
}

TEST_F(Picture, WithoutAPictureASilverOutlineAndNone) {
  auto control = Make(L"");
  InstancePtr p = MakeInstance(*control);
  const Lines records = DrawnRecords(*control, p.get(), LT::LRect(10, 20, 200, 100));
  // Both the outline and the word are drawn inside the clip, over the usual background, and span
  // the whole box.
  EXPECT_EQ(records, (Lines{L"brush 1", L"frect 10 20 200 100", L"clip 10 20 200 100", L"pen 0 C0C0C000 1",
                            L"rect 10 20 200 100", L"font Arial#000#11#0", L"textcolor 00000000",
                            L"label 10 20 200 100 18 1.05 None", L"unclip"}));
}

TEST_F(Picture, RenderedScaledPictureFillsTheLeftOfItsBox) {
  const std::filesystem::path path = dir.file("big.png");
  WriteFile(path, PngBytes(SolidPicture(400, 400, 0xFF0000)));
  auto control = Make(L"%FILE=" + Wide(path), Props({{L"scale", Bool(true)}}));
  InstancePtr p = MakeInstance(*control);
  control->Place(p.get());
  // The surface is larger than the box by 10 on each side and painted white first, so anything
  // drawn outside the box would show.
  LT::LCairoDC dc(220, 120);
  dc.SetBrush(LT::LBrush(LT::GetWhiteColor()));
  dc.FillRect(0, 0, 220, 120);
  control->Draw(dc, LT::LRect(10, 10, 200, 100), p.get());
  // The 400 x 400 picture shrinks to 100 x 100 and covers 10 to 110 both ways. The two red samples
  // sit just inside opposite corners, clear of any smoothing at the edges.
  EXPECT_EQ(Pixel(dc, 12, 12), 0xFFFF0000u);
  EXPECT_EQ(Pixel(dc, 108, 107), 0xFFFF0000u);
  EXPECT_EQ(Pixel(dc, 112, 60), 0xFFFFFFFFu);  // right of the 100 x 100 picture
  EXPECT_EQ(Pixel(dc, 60, 5), 0xFFFFFFFFu);    // the clip keeps it in its box
}

}  // namespace
