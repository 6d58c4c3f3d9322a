/*
 * Checks the HTML block control from its "data" property to its drawing: where the HTML comes
 * from, how high a record becomes, which pictures load and what is logged. Records are rows of an
 * in-memory cursor, and their files lie in a temporary folder. A test makes the row current,
 * places a new instance and then asks that instance for its height and HTML, or draws it. The
 * order matters, because the fields are read from the row that is current during preparation.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "LT/draw/LCairoDC.h"
#include "LT/draw/LHTML_DC.h"
#include "LT/image/LBitmapCache.h"
#include "LT/text/Utf8.h"
#include "controls/ControlTestSupport.h"
#include "controls/HtmlControl.h"
#include "support/MemoryCursor.h"
#include "support/TempDir.h"

namespace {

using namespace zrtest;

constexpr uint32_t kBlue = 0x0000FF;

std::wstring Wide(const std::filesystem::path& path) { return LT::FromUtf8(path.string()); }

// Gives a solid blue picture as PNG bytes, so that a test can write it to disk and later find it
// again by its colour.
std::string BluePNG(int w, int h) {
  LT::LBitmap picture(w, h, false);
  cairo_t* cr = cairo_create(picture.GetSurface());
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<uint8_t> bytes;
  picture.SaveToMemory(LT::LBitmap::kFormatPNG, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// Counts the fully opaque pixels of one colour. The surface is flushed before its memory is read
// directly, as cairo requires, and rows are stepped by the stride in bytes because a row may be
// padded.
int CountColour(LT::LCairoDC& dc, uint32_t rgb) {
  cairo_surface_t* s = dc.GetSurface();
  cairo_surface_flush(s);
  int n = 0;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x) n += (row[x] & 0xFFFFFF) == rgb && (row[x] >> 24) == 0xFF;
  }
  return n;
}

// Ties a report, a picture cache and a cursor with the string columns Notes and Path together for
// the controls under test. The cache is declared before the report that points to it, so it is
// destroyed after it.
class HtmlControl : public testing::Test {
 protected:
  HtmlControl() {
    report.bitmapCache = &cache;
    cursor->Column(L"Notes", fbl::kTypeString).Column(L"Path", fbl::kTypeString);
    report.cursor = cursor;
  }

  // A null data leaves the property unset, which differs from an empty text. Size and font are
  // added with emplace, so values passed by the caller win over these defaults.
  std::unique_ptr<ZRP_Control_HTML> Make(const wchar_t* data, ZPropertyMap props = {}) {
    if (data) props[L"data"] = Text(data);
    props.emplace(L"size", Text(L"300;40"));
    props.emplace(L"font", Text(L"Liberation Sans, 12"));
    return std::make_unique<ZRP_Control_HTML>(&report, std::move(props));
  }
  void AddRow(const std::wstring& notes, const std::wstring& path = L"") {
    cursor->Row({TextValue(notes), TextValue(path)});
  }
  // The record's height and HTML, prepared while the record is current.
  std::pair<int, std::wstring> Prepare(ZRP_Control_HTML& control, int record) {
    // Positions count from 1, in the order of the AddRow calls.
    cursor->put_Position(record);
    InstancePtr p = MakeInstance(control);
    control.Place(p.get());
    return {control.get_RecordHeight(p.get()), control.GetRecordHTML(p.get())};
  }

  LT::LBitmapCache cache;
  FakeControlReport report;
  fbl::smart_ptr<MemoryCursor> cursor{new MemoryCursor};
  TempDir dir;
};

// The prefix is matched by case, so %file= is ordinary text. %FIELD= stays in text mode too, and a
// path is known up front just for the fixed file; with %URL_FIELD= it depends on the record.
TEST_F(HtmlControl, ModesByPrefix) {
  const struct {
    const wchar_t* data;
    ZRP_Control_HTML::Mode mode;
    const wchar_t* path;
  } cases[] = {
      {L"%FILE=/t/a.html", ZRP_Control_HTML::kFixedFile, L"/t/a.html"},
      {L"%URL_FIELD=Path", ZRP_Control_HTML::kFileField, L""},
      {L"%FIELD=Notes", ZRP_Control_HTML::kText, L""},
      {L"%file=x", ZRP_Control_HTML::kText, L""},
      {nullptr, ZRP_Control_HTML::kText, L""},
  };
  for (const auto& c : cases) {
    auto control = Make(c.data);
    EXPECT_EQ(control->get_Mode(), c.mode);
    EXPECT_EQ(control->get_SourcePath(), c.path);
  }
}

TEST_F(HtmlControl, RecordHtmlFromFieldsFilesAndMacros) {
  zrtest::WriteFile(dir.file("a.html"), "<p>from a file \xc3\xa9</p>");
  AddRow(L"<i>one</i>", Wide(dir.file("a.html")));
  AddRow(L"", Wide(dir.file("missing.html")));
  // A control without data shows a placeholder instead of nothing.
  EXPECT_EQ(Prepare(*Make(nullptr), 1).second, L"<B>HTML</B>");
  EXPECT_EQ(Prepare(*Make(L"%FIELD=Notes"), 1).second, L"<i>one</i>");
  EXPECT_EQ(Prepare(*Make(L"<b>$F(Notes)</b>"), 1).second, L"<b><i>one</i></b>");
  EXPECT_EQ(Prepare(*Make(L"%URL_FIELD=Path"), 1).second, L"<p>from a file \u00e9</p>");
  // A missing file and an unknown field both give empty HTML rather than a failure; the log must
  // hold something afterwards.
  EXPECT_EQ(Prepare(*Make(L"%URL_FIELD=Path"), 2).second, L"");
  EXPECT_EQ(Prepare(*Make(L"%FIELD=Nothing"), 1).second, L"");
  EXPECT_FALSE(report.log.empty());

  // The fixed file is read once until "data" changes.
  auto fixed = Make((L"%FILE=" + Wide(dir.file("a.html"))).c_str());
  EXPECT_EQ(Prepare(*fixed, 1).second, L"<p>from a file \u00e9</p>");
  zrtest::WriteFile(dir.file("a.html"), "<p>changed</p>");
  EXPECT_EQ(Prepare(*fixed, 2).second, L"<p>from a file \u00e9</p>");
  const int dirty = report.dirty;
  // Setting the same text again is enough to drop the stored content and to mark the report as
  // changed once.
  fixed->SetProperty(L"data", Text((L"%FILE=" + Wide(dir.file("a.html"))).c_str()));
  EXPECT_EQ(report.dirty, dirty + 1);
  EXPECT_EQ(Prepare(*fixed, 1).second, L"<p>changed</p>");
}

TEST_F(HtmlControl, GrowsToItsContentPlusFrameAndMargins) {
  AddRow(L"<p style=\"margin:0\">short</p>");
  AddRow(std::wstring(L"<p style=\"margin:0\">") + L"many words to wrap " + L"many words to wrap many words to wrap "
         L"many words to wrap many words to wrap many words to wrap many words to wrap</p>");
  AddRow(L"");
  // ^border 15 frames all four sides, and border_size 1 makes each side 2 wide. The differing
  // margins 3 and 5 would reveal a top and bottom that were swapped in the content box.
  const ZPropertyMap framed = Props({{L"can_grow", Bool(true)}, {L"^border", Int(15)}, {L"border_size", Int(1)},
                                     {L"top", Int(3)}, {L"bottom", Int(5)}, {L"left", Int(2)}, {L"right", Int(2)}});
  auto fixed = Make(L"%FIELD=Notes");
  auto growing = Make(L"%FIELD=Notes", framed);
  EXPECT_EQ(Prepare(*fixed, 2).first, 40);
  EXPECT_EQ(Prepare(*growing, 1).first, 40);
  EXPECT_EQ(Prepare(*growing, 3).first, 40);

  // A separate renderer with the control's font supplies the expected height, so the test doesn't
  // depend on the metrics of the installed font.
  ZHTML_Renderer alone(Prepare(*growing, 2).second);
  alone.SetDefaultFont(growing->get_Font(nullptr));
  // 300 less the frame's sides (2 each) and the margins (2 each).
  const int content = alone.get_BestSize(292).height;
  EXPECT_GT(content, 40);
  EXPECT_EQ(Prepare(*growing, 2).first, content + 2 + 2 + 3 + 5);
  // Left 2 + 2 = 4, top 2 + 3 = 5, and the height is 40 - 2 - 2 - 3 - 5 = 28.
  EXPECT_EQ(HtmlContentRect(*growing, LT::LRect(0, 0, 300, 40)), LT::LRect(4, 5, 292, 28));
}

// Pictures of HTML from data are never local files; those of a named file come from its folder.
TEST_F(HtmlControl, LocalPicturesOnlyFromTheNamedFilesFolder) {
  zrtest::WriteFile(dir.file("p.png"), BluePNG(10, 60));
  zrtest::WriteFile(dir.file("page.html"), "<img src=\"p.png\">");
  AddRow(L"<img src=\"" + Wide(dir.file("p.png")) + L"\">");
  AddRow(L"<img src=\"file://" + Wide(dir.file("p.png")) + L"\"><img src=\"/etc/passwd\">");
  const ZPropertyMap grow = Props({{L"can_grow", Bool(true)}});
  auto data = Make(L"%FIELD=Notes", grow);
  // The picture is 60 high, so a height that stays at 40 although the control can grow shows that
  // it was not loaded.
  EXPECT_EQ(Prepare(*data, 1).first, 40);
  EXPECT_EQ(Prepare(*data, 2).first, 40);

  auto file = Make((L"%FILE=" + Wide(dir.file("page.html"))).c_str(), grow);
  cursor->put_Position(1);
  InstancePtr p = MakeInstance(*file);
  file->Place(p.get());
  // The 60 rows of the picture and 2 more.
  EXPECT_EQ(file->get_RecordHeight(p.get()), 62);
  // Drawn from the layout that was measured: the picture is not read again.
  std::filesystem::remove(dir.file("p.png"));
  cache.StartRun();
  LT::LCairoDC dc(320, 80);
  file->Draw(dc, LT::LRect(0, 0, 300, 62), p.get());
  // 10 x 60 pixels: the picture is drawn whole and unscaled.
  EXPECT_EQ(CountColour(dc, kBlue), 600);
}

TEST_F(HtmlControl, EmbeddedFrameOnTheHtmlOutputUnlessSwitchedOff) {
  AddRow(L"<a href=\"https://example.org/\">link</a>");
  const struct {
    ZPropertyMap props;
    bool frame;
  } cases[] = {{{}, true}, {Props({{L"iframe", Bool(true)}}), true}, {Props({{L"iframe", Bool(false)}}), false}};
  // Without the property the frame is on, as with true. The block goes out either as an iframe or
  // as an image, never as both here; the link target survives in the frame.
  for (const auto& c : cases) {
    auto control = Make(L"%FIELD=Notes", c.props);
    cursor->put_Position(1);
    InstancePtr p = MakeInstance(*control);
    control->Place(p.get());
    LT::LHTML_DC html;
    control->Draw(html, LT::LRect(0, 0, 300, 40), p.get());
    const std::wstring& out = html.Output();
    EXPECT_EQ(out.find(L"<iframe") != std::wstring::npos, c.frame);
    EXPECT_EQ(out.find(L"<img") != std::wstring::npos, !c.frame);
    if (c.frame) {
      EXPECT_NE(out.find(L"https://example.org/"), std::wstring::npos);
      EXPECT_NE(out.find(L"sandbox="), std::wstring::npos);
    }
  }
}

// A block that shows only its frame because its file gave nothing says so, once per file.
TEST_F(HtmlControl, AFileThatGivesNothingIsLoggedOnce) {
  zrtest::WriteFile(dir.file("empty.html"), "");
  const std::wstring missing = Wide(dir.file("missing.html")), gone = Wide(dir.file("gone.html"));
  AddRow(L"", missing);
  AddRow(L"", gone);
  AddRow(L"", missing);
  AddRow(L"", L"");  // no file named: nothing to say
  const struct {
    std::wstring data;
    int first, last;                 // the records prepared
    std::vector<std::wstring> named;  // one line each
  } cases[] = {
      {L"%URL_FIELD=Path", 1, 4, {missing, gone}},
      {L"%FILE=" + missing, 1, 2, {missing}},
      {L"%FILE=" + Wide(dir.file("empty.html")), 1, 1, {Wide(dir.file("empty.html"))}},
      {L"%URL_FIELD=Path", 4, 4, {}},
  };
  // Log and control are new for each case, so missing.html is reported again in the second one.
  // Within a case a file is named once, in order of first use: record 3 repeats the file of record
  // 1 and adds no line. An empty file counts as unreadable too.
  for (const auto& c : cases) {
    report.log.clear();
    auto control = Make(c.data.c_str());
    for (int record = c.first; record <= c.last; ++record) Prepare(*control, record);
    const std::vector<std::wstring> lines = report.texts();
    // Stops the test on a mismatch, since the loop below indexes c.named by the number of logged
    // lines.
    ASSERT_EQ(lines.size(), c.named.size()) << LT::ToUtf8String(c.data);
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NE(lines[i].find(L"\"" + c.named[i] + L"\" cannot be read"), std::wstring::npos);
    }
  }
}

// 3000 nested blocks exceed the depth that is accepted. Both records keep the design height of 40,
// and the reason is logged once although their HTML differs by the final x.
TEST_F(HtmlControl, HostileHtmlIsRefusedOnceWithAReason) {
  std::wstring deep;
  for (int i = 0; i < 3000; ++i) deep += L"<div>";
  AddRow(deep);
  AddRow(deep + L"x");
  auto control = Make(L"%FIELD=Notes", Props({{L"can_grow", Bool(true)}}));
  EXPECT_EQ(Prepare(*control, 1).first, 40);
  EXPECT_EQ(Prepare(*control, 2).first, 40);
  size_t reasons = 0;
  for (const std::wstring& line : report.texts()) reasons += line.find(L"nested deeper") != std::wstring::npos;
  EXPECT_EQ(reasons, 1u);
}

}  // namespace
