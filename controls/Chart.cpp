/*
 * Splits a record's chart into two phases. PrepareInstance has zsChartData build the gnuplot
 * script once and keeps it in the instance's displayText; Draw later runs that text through
 * ChartRenderer, so preparation must come first or an empty script is run. The data files behind
 * the script pass from the short-lived builder to the control, which deletes them when it is
 * destroyed, so a prepared record can be drawn repeatedly while the control lives.
 */
#include "controls/Chart.h"

#include <algorithm>
#include <cstdio>

#include "LT/draw/LCairoDC.h"
#include "LT/image/LBitmap.h"
#include "LT/text/Utf8.h"
#include "controls/ChartData.h"
#include "controls/ControlFrame.h"
#include "render/chart/ChartRenderer.h"

namespace {

// Offscreen charts are pictures; a definition cannot ask for one larger than this.
constexpr int32_t kMaxChartPixels = 8192;

// Without an owner the messages are dropped. The three checks are independent, so one run can log
// several lines.
void LogRun(ZControl& control, const GnuplotRunResult& result) {
  I_ControlReport* owner = control.get_Owner();
  if (!owner) return;
  const std::wstring name = control.GetQualifiedName();
  if (result.timedOut) owner->LogError(L"Chart script of " + name + L" was stopped: it ran past the time-out");
  if (!result.errors.empty()) owner->LogError(L"Chart " + name + L": " + LT::FromUtf8(result.errors));
  if (result.streamBroken) owner->LogError(L"Chart " + name + L": the drawing stream could not be read");
}

}  // namespace

std::wstring zsControlBase_Chart::Draw(ZControl& control, const std::wstring& script, LT::I_LDC& dc,
                                       const LT::LRect& rect, ZControlInstance* p) {
  const LT::LRect record = ClampRect(rect);
  DrawControlFrame(control, dc, record, p);
  const LT::LRect inner = InsetByFrame(control, record);
  if (inner.width <= 0 || inner.height <= 0) return {};
  if (auto* cairo = dynamic_cast<LT::LCairoDC*>(&dc)) {
    // The chart's own font, as on a picture: the context holds whatever was drawn before.
    dc.SetFont(control.get_Font(p));
    ChartRenderer renderer(*cairo, inner.width, inner.height);
    renderer.SetPosition(inner.x, inner.y);
    LogRun(control, renderer.Render(script));
    return {};
  }
  // Each side is capped on its own: an inner size of 10000 × 500 gives a picture of 8192 × 500.
  const int32_t w = std::min(inner.width, kMaxChartPixels);
  const int32_t h = std::min(inner.height, kMaxChartPixels);
  LT::LBitmap picture(static_cast<uint32_t>(w), static_cast<uint32_t>(h), true);
  {
    LT::LCairoDC pictureDC(picture);
    pictureDC.SetFont(control.get_Font(p));
    ChartRenderer renderer(pictureDC, w, h);
    LogRun(control, renderer.Render(script));
  }
  dc.Clip(inner);
  dc.DrawImage(picture, inner.x, inner.y);
  dc.Unclip();
  return {};
}

ZControl_Chart::~ZControl_Chart() {
  for (const std::wstring& name : mDataFiles) std::remove(LT::ToUtf8String(name).c_str());
}

void ZControl_Chart::PrepareInstance(ZControlInstance* p) {
  ZControl::PrepareInstance(p);
  BuildChartData(p);
}

void ZControl_Chart::BuildChartData(ZControlInstance* p) {
  // A filled displayText means the script exists; returning here keeps a second call from making
  // its data files again.
  if (!p || p->displayText) return;
  I_ControlReport* owner = get_Owner();
  zsChartData chart(owner, *this, owner ? owner->get_DataSource() : nullptr);
  p->displayText = MakeRecordText(chart.BuildScript());
  // Must follow BuildScript. Files left with `chart` would be deleted as this function returns,
  // before Draw runs the script that names them.
  for (std::wstring& name : chart.TakeTempFiles()) mDataFiles.push_back(std::move(name));
}

std::wstring ZControl_Chart::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  static const std::wstring empty;
  return zsControlBase_Chart::Draw(*this, p && p->displayText ? *p->displayText : empty, dc, rect, p);
}
