/*
 * Fills a report's settings, page setup and watermark from the properties of its report band.
 * ReadReportSettings drives it: paper first, then margins, columns, limits, event scripts and
 * orientation, and the watermark last. Numbers and flags of the band go through the Band helpers,
 * which use the fallback just for an absent property, so a present but empty one isn't defaulted.
 * Malformed event trees and unreadable pictures are logged on the report, and reading goes on.
 */
#include "engine/SettingsLoader.h"

#include <algorithm>
#include <array>
#include <utility>

#include "LT/io/Base64.h"
#include "LT/props/PropertyKeys.h"
#include "LT/text/NumberText.h"
#include "controls/ScriptProperty.h"
#include "engine/PropertyTree.h"
#include "engine/Report.h"
#include "engine/ReportData.h"

namespace {

constexpr int32_t kMaxPages = 32768;

// A band property as a whole number (a present but empty one is 0), or the fallback.
int32_t BandInt(const ZReport& report, std::wstring_view name, int32_t fallback) {
  const LT::LSceneProperty* property = report.BandProperty(name);
  return property ? property->GetInt() : fallback;
}

bool BandBool(const ZReport& report, std::wstring_view name, bool fallback) {
  const LT::LSceneProperty* property = report.BandProperty(name);
  return property ? property->GetBool() : fallback;
}

// Millimetres of a band property in device units.
int32_t BandLength(const ZReport& report, std::wstring_view name, int32_t fallback) {
  // The fallback is in millimetres as well, since it is scaled like a read value: the 5 given for
  // column spacing means 5 mm. Vertical margins are scaled by scaleX too.
  return ScaleToDevice(BandInt(report, name, fallback), report.pageSetup.scaleX);
}

// Width and height of a paper name, compared exactly; A4 for any other name.
std::pair<int32_t, int32_t> PaperSize(const std::wstring& paper) {
  if (paper == L"Letter") return {216, 279};
  if (paper == L"A5") return {210, 148};
  if (paper == L"A3") return {420, 297};
  return {210, 297};
}

// A side set to 0 or less (an empty value reads as 0) gives no page to draw on: the paper's
// own side is kept, and the user hears it.
int32_t PaperSide(ZReport& report, std::wstring_view name, int32_t paperSide) {
  // With the paper's side as the fallback, an absent property passes in silence, and just a
  // present one can reach the warning. On A4 a width of 0 logs "0 mm" and gives 210.
  const int32_t side = BandInt(report, name, paperSide);
  if (side > 0) return side;
  std::wstring text = L"\"" + std::wstring(name) + L"\" of ";
  LT::AppendInt(text, side);
  text += L" mm gives no page: the paper's ";
  LT::AppendInt(text, paperSide);
  report.AddLogMessage(ZReport::kLogWarning, text + L" mm are used");
  return paperSide;
}

void ReadPaper(ZReport& report) {
  const LT::LSceneProperty* paper = report.BandProperty(LT::key::paper);
  // No paper property gives an empty name and so A4, 210 x 297. The two lines below then let the
  // band override each side on its own.
  auto [width, height] = PaperSize(paper ? paper->GetString() : std::wstring());
  height = PaperSide(report, LT::key::caret_paper_height, height);
  width = PaperSide(report, LT::key::caret_paper_width, width);
  report.put_PaperSize(width, height);
}

void ReadEvents(ZReport& report) {
  // Each entry carries its own index into settings.events, so their order is free. The array's
  // size is kEventCount: if the list were shorter, the rest would be zero-filled pairs with an
  // empty name.
  static constexpr std::array<std::pair<EReportEvent, std::wstring_view>, kEventCount> kEvents = {{
      {kEventPreAddPage, LT::key::pre_add_page},
      {kEventPreBuild, LT::key::pre_build},
      {kEventPrePrint, LT::key::pre_print},
      {kEventPostAddPage, LT::key::post_add_page},
      {kEventPostBuild, LT::key::post_build},
      {kEventPostPrint, LT::key::post_print},
  }};
  for (const auto& [event, name] : kEvents) {
    const LT::LSceneProperty* value = report.BandProperty(name);
    if (!value) continue;
    ZEventScript& script = report.settings.events[event];
    int32_t kind = 0;
    const LT::XmlLoadResult read = ReadScriptProperty(value->GetString(), kind, script.text);
    // Stored before the result is checked: a malformed tree is logged, and the script keeps
    // whatever kind and text came out of the read.
    script.kind = static_cast<uint32_t>(kind);
    if (!read) report.LogError(L"Property \"" + std::wstring(name) + L"\" holds a malformed tree: " + read.Describe());
  }
}

void ReadWatermarkPicture(ZReport& report, const LT::LContainer& tree) {
  const std::wstring& picture = tree.GetString(L"/Picture");
  // Without a picture the placement isn't read either, and both keep the values they had.
  if (picture.empty()) return;
  ZWatermark& watermark = report.watermark;
  watermark.picture = LT::LBitmap(LT::Base64Decode(picture));
  // A width of 0 stands for a picture that could not be decoded. That is logged, and the placement
  // is still read.
  if (watermark.picture.GetWidth() == 0) report.LogError(L"The watermark picture cannot be read");
  watermark.placement = tree.GetInt(L"/Placement", 0);
}

void ReadWatermark(ZReport& report) {
  const LT::LSceneProperty* text = report.BandProperty(LT::key::watermark);
  LT::LContainer tree;
  // Without the property the tree stays empty, and the reads below give their defaults: not
  // enabled, not over, type 0.
  if (text) LoadPropertyTree(report, LT::key::watermark, text->GetString(), tree);
  ZWatermark& watermark = report.watermark;
  watermark.enabled = tree.GetBool(L"/Enabled", false);
  watermark.over = tree.GetBool(L"/Over", false);
  watermark.type = tree.GetInt(L"/Type", 0);
  // A picture watermark stops here, so colour, font, text, opacity and rotation keep their earlier
  // values.
  if (watermark.type == ZWatermark::kPicture) {
    ReadWatermarkPicture(report, tree);
    return;
  }
  watermark.color.Parse(tree.GetString(L"/Color"));
  watermark.font.Parse(tree.GetString(L"/Font"));
  watermark.multiply = tree.GetBool(L"/Multiply", true);
  watermark.opacity = tree.GetInt(L"/Opacity", 20);
  watermark.rotate = tree.GetInt(L"/Rotate", 0);
  watermark.text = tree.GetString(L"/Text");
}

}  // namespace

void ReadReportSettings(ZReport& report) {
  if (!report.HasReportBand()) return;
  ZReportSettings& settings = report.settings;
  ZPageSetup& page = report.pageSetup;
  settings.reportWidth = report.data->reportBand->get_Size().width;
  ReadPaper(report);
  page.bottomMargin = BandLength(report, LT::key::margin_bottom, 0);
  settings.gutterWidth = BandLength(report, LT::key::gutter_width, 0);
  page.leftMargin = BandLength(report, LT::key::margin_left, 0);
  page.rightMargin = BandLength(report, LT::key::margin_right, 0);
  page.topMargin = BandLength(report, LT::key::margin_top, 0);
  // At least one column: a present but empty property reads as 0 and is raised to 1.
  settings.columnCount = std::max(1, BandInt(report, LT::key::columns, 1));
  settings.columnSpacing = BandLength(report, LT::key::column_spacing, 5);
  settings.columnLayout = BandInt(report, LT::key::column_layout, 0);
  settings.gutterStartsRight = BandBool(report, LT::key::gutter_start_right, false);
  settings.ignorePagination = BandBool(report, LT::key::ignore_pagination, false);
  // Limited from above alone: 50000 becomes 32768, while 0 or a negative number is kept as it is.
  settings.maxPages = std::min(BandInt(report, LT::key::max_pages, 10000), kMaxPages);
  settings.maxRecords = BandInt(report, LT::key::max_records, 0);
  settings.timeout = BandInt(report, LT::key::timeout, 10000);
  ReadEvents(report);
  report.SetOrientation(static_cast<uint32_t>(BandInt(report, LT::key::orientation, ZPageSetup::kPortrait)));
  if (report.get_Root() == &report) ReadWatermark(report);
}
