/*
 * Builds a definition by stacking bands from the top and placing controls within the band added
 * last. Band moves the running top and bottom and Add measures from that top, so a control belongs
 * to the latest Band call before it. The report's own entry needs the final height and is
 * therefore written when Xml is asked for, on a copy of the builder.
 */
#include "E2eReport.h"

#include <cstdio>

#include "LT/text/Utf8.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

constexpr int kStrip = 8;  // the band's own strip, above its controls

std::wstring Pair(int a, int b) { return std::to_wstring(a) + L";" + std::to_wstring(b); }

}  // namespace

E2eReport::E2eReport(const std::wstring& name, const Entries& reportProperties) : mReport(reportProperties) {
  mBuilder.Value(L"/api", L"4").Value(L"/PMX", L"4").Value(L"/PMY", L"4").Value(L"/ReportID", name);
  mReport.insert(mReport.begin(), {{L"name", name}, {L"paper", L"A4"}, {L"margin_left", L"15"},
                                   {L"margin_top", L"12"}, {L"margin_right", L"15"}, {L"margin_bottom", L"12"}});
  // Takes number 0 for the report node that Xml writes as C000_Report, so the first band or
  // control gets C001_.
  NextNode(L"Report");
}

std::wstring E2eReport::NextNode(const std::wstring& name) {
  wchar_t number[8];
  std::swprintf(number, 8, L"C%03d_", mNodes++);
  return number + name;
}

E2eReport& E2eReport::Band(const std::wstring& type, int height, const Entries& properties) {
  mBandTop = mBottom;
  Entries all = {{L"name", type}, {L"position", Pair(0, mBandTop)}, {L"size", Pair(840, kStrip)}};
  all.insert(all.end(), properties.begin(), properties.end());
  mBuilder.Control(NextNode(type), type, all);
  // A first band of height 24 takes 0 + 8 + 24, so the next starts at 32.
  mBottom = mBandTop + kStrip + height;
  return *this;
}

E2eReport& E2eReport::Add(const std::wstring& type, const std::wstring& name, int x, int y, int width, int height,
                          const Entries& properties) {
  Entries all = {{L"name", name}, {L"position", Pair(x, mBandTop + kStrip + y)}, {L"size", Pair(width, height)}};
  all.insert(all.end(), properties.begin(), properties.end());
  mBuilder.Control(NextNode(name), type, all);
  return *this;
}

std::wstring E2eReport::Xml() const {
  DefinitionBuilder builder = mBuilder;
  Entries report = mReport;
  report.emplace_back(L"size", Pair(840, mBottom));
  builder.Control(L"C000_Report", L"report", report);
  return builder.Xml();
}

void E2eReport::Write(const std::filesystem::path& file) const { WriteFile(file, LT::ToUtf8String(Xml())); }

}  // namespace zrtest
