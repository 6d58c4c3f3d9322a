// The gnuplot script of a chart: fixed settings, titles, key, ranges, the control's own
// gnuplot text, then the plot part of the chart type.
#include <algorithm>
#include <map>

#include "LT/control/I_LControl.h"
#include "LT/draw/LColor.h"
#include "LT/draw/LFont.h"
#include "LT/props/PropertyKeys.h"
#include "controls/ChartData.h"
#include "controls/ChartText.h"

namespace {

// The "/Line2D" value that turns the whole chart into a pie; Build2DPlot handles it before a
// series style is chosen.
constexpr int32_t kStylePie = 7;

// 40 when the property is missing; other values are forced into 10 to 100, so 5 becomes 10 and 500
// becomes 100.
int32_t SampleCount(const LT::I_LControl& control) {
  const LT::LSceneProperty* value = control.FindProperty(LT::key::sample_count);
  const int32_t n = value ? value->GetInt() : 40;
  return std::clamp(n, 10, 100);
}

// The grid is on unless the property exists and is false.
bool ShowGrid(const LT::I_LControl& control) {
  const LT::LSceneProperty* value = control.FindProperty(LT::key::show_grid);
  return !value || value->GetBool();
}

// An empty property gives an empty tree, so the defaults passed by the callers apply.
LT::LContainer TreeOf(const LT::I_LControl& control, std::wstring_view name) {
  LT::LContainer tree;
  const std::wstring& xml = control.GetProperty(name).GetString();
  if (!xml.empty()) (void)tree.LoadXml(xml);
  return tree;
}

}  // namespace

// The option starts with a space so that it can be appended to a command as it is. Only the parsed
// colour is written, never the given text, and a text that sets no colour adds nothing.
std::wstring ChartColorOption(const std::wstring& text) {
  if (text.empty()) return {};
  LT::LColor color;
  color.Parse(text);
  if (!color.IsSet()) return {};
  return L" tc rgb \"#" + color.ToString().substr(0, 6) + L"\"";
}

// Bold and italic become part of the font name, followed by a comma and the size: bold Arial
// starts as "Arial Bold,". The family is free text, hence the quoting of the whole.
std::wstring ChartFontOption(const std::wstring& text) {
  if (text.empty()) return {};
  LT::LFont font;
  font.Parse(text);
  if (!font.set) return {};
  std::wstring name = font.family;
  if (font.bold) name += L" Bold";
  if (font.italic) name += L" Italic";
  return L" font " + GnuplotQuoted(name + L"," + std::to_wstring(font.size));
}

// Shared by data series and 2D functions. Values without a case, such as 7 for a function or 9 for
// a series, draw plain lines.
std::wstring ChartSeriesStyle(int32_t style) {
  switch (style) {
    case 1: return L" with boxes fs solid 0.5";
    case 2: return L" with linespoint pt 7";
    case 3:
    case 8: return L" with points pt 7";
    case 4: return L" with filledcurve y1=0";
    case 5: return L" with fsteps";
    case 6: return L" with impulses";
    default: return L" with lines";
  }
}

// The current path is moved to `node` so that the relative names below resolve under it, which is
// why the tree is not const. A label needs both a text and its "Draw" flag, which is off by
// default.
void WriteChartLabel(std::wstring& script, const std::wstring& name, LT::LContainer& labels,
                     const std::wstring& node) {
  labels.SetCurrentPath(node);
  const std::wstring& label = labels.GetString(L"Label");
  if (label.empty() || !labels.GetBool(L"Draw", false)) return;
  script += L"set " + name + L" " + GnuplotQuoted(label) + ChartFontOption(labels.GetString(L"Font")) +
            ChartColorOption(labels.GetString(L"Color")) + L"\n";
}

// Gnuplot runs the script from top to bottom, so the order matters: the control's own text follows
// the fixed settings and can override them, and the plot command comes last because settings after
// it would not affect the chart. Making the plot part also creates the data files, so
// TakeTempFiles belongs after this call.
std::wstring zsChartData::BuildScript() {
  const std::wstring n = std::to_wstring(SampleCount(mControl));
  std::wstring script = L"set samples " + n + L"," + n + L"\n";
  script += L"set isosamples " + n + L"," + n + L"\n";
  if (ShowGrid(mControl)) script += L"set grid\n";
  script += L"set boxwidth 0.8 relative\n";
  script += L"set style fill transparent solid 0.50 border\n";
  script += L"set border 3 front linetype -1 linewidth 1.000\n";
  WriteTitles(script);
  WriteLegend(script);
  WriteRanges(script);
  script += mControl.GetProperty(LT::key::gnuplot).GetString() + L"\n";
  WritePlotCommand(script);
  return script;
}

void zsChartData::WriteTitles(std::wstring& script) const {
  LT::LContainer labels = TreeOf(mControl, LT::key::labels);
  WriteChartLabel(script, L"title", labels, L"/Title");
  WriteChartLabel(script, L"xlabel", labels, L"/X");
  WriteChartLabel(script, L"ylabel", labels, L"/Y");
  WriteChartLabel(script, L"zlabel", labels, L"/Z");
}

void zsChartData::WriteLegend(std::wstring& script) const {
  // The keys are sums of a horizontal part (1 left, 2 center, 4 right) and a vertical part (8 top,
  // 16 center, 32 bottom). The default 12 is 4 + 8, right top; a value outside the table writes no
  // position.
  static const std::map<int32_t, std::wstring> positions = {
      {9, L" left top"},     {10, L" center top"},    {12, L" right top"},
      {17, L" left center"}, {18, L" center center"}, {20, L" right center"},
      {33, L" left bottom"}, {34, L" center bottom"}, {36, L" right bottom"}};
  const LT::LContainer legend = TreeOf(mControl, LT::key::legend);
  if (!legend.GetBool(L"/Show", true)) {
    script += L"set key off\n";
    return;
  }
  script += L"set key on";
  script += legend.GetBool(L"/Inside", true) ? L" inside" : L" outside";
  const auto position = positions.find(legend.GetInt(L"/Align", 12));
  if (position != positions.end()) script += position->second;
  script += legend.GetBool(L"/Vertical", true) ? L" vertical" : L" horizontal";
  script += legend.GetBool(L"/Box", false) ? L" box" : L" nobox";
  script += legend.GetBool(L"/Reverse", false) ? L" reverse" : L" noreverse";
  const std::wstring& label = legend.GetString(L"/Label");
  if (legend.GetBool(L"/DrawLabel", false) && !label.empty()) script += L" title " + GnuplotQuoted(label);
  script += ChartFontOption(legend.GetString(L"/Font")) + ChartColorOption(legend.GetString(L"/Color")) + L"\n";
}

// Only function charts have ranges of their own, read from item 0 alone, whatever the number of
// functions. The path is put together from axis and type, as in "/XRange2D"; a missing range
// becomes "* : *", which lets gnuplot scale the axis itself.
void zsChartData::WriteRanges(std::wstring& script) const {
  const EChartType type = GetChartType();
  if (type != kChartFunc2D && type != kChartFunc3D) return;
  LT::LContainer item;
  LoadItem(0, item);
  const wchar_t* suffix = type == kChartFunc2D ? L"2D" : L"3D";
  auto range = [&](const wchar_t* axis, const wchar_t* name) {
    const std::wstring text = item.GetString(std::wstring(L"/") + axis + L"Range" + suffix, L"* : *");
    // Ranges may hold macros' values; one that is not a plain expression could run commands.
    script += std::wstring(L"set ") + name + L"range[" + (IsPlainGnuplotExpression(text) ? text : L"* : *") + L"]\n";
  };
  range(L"X", L"x");
  range(L"Y", L"y");
  if (type == kChartFunc3D) range(L"Z", L"z");
}

void zsChartData::WritePlotCommand(std::wstring& script) {
  switch (GetChartType()) {
    case kChart2D: script += Build2DPlot(); break;
    case kChartFunc2D: script += BuildFunctionPlot(false); break;
    case kChartFunc3D: script += BuildFunctionPlot(true); break;
    case kChartScript: script += GetRawScript(); break;
  }
}

std::wstring zsChartData::Build2DPlot() {
  std::wstring list;
  LT::LContainer item;
  // The loop stops at the first missing number, so items after a gap are not reached; disabled
  // items are merely skipped.
  for (uint64_t i = 0; LoadItem(i, item); ++i) {
    if (!item.GetBool(L"/Enabled", false)) continue;
    const int32_t style = item.GetInt(L"/Line2D", 0);
    // The first enabled pie replaces the whole plot: series gathered before it are dropped and
    // items after it are not read.
    if (style == kStylePie) {
      std::wstring pie;
      BuildPieChart(pie, item);
      return pie;
    }
    const std::wstring& query = item.GetString(L"/Query");
    if (query.empty()) continue;
    if (!list.empty()) list += L",";
    list += GnuplotQuoted(MakeSeriesFile(i, style, query)) + L" ";
    // Column 1 holds the values and column 2 the tick labels. Styles 8 and 9 leave the choice of
    // columns to gnuplot, which takes the first two as x and y.
    if (style != 8 && style != 9) list += L" using 1:xticlabels(2) ";
    list += ChartSeriesStyle(style) + L" title " + GnuplotQuoted(item.GetString(L"/Title")) + L" ";
  }
  return L"plot " + list;
}

// One loop serves both function types; `surface` picks the item's key, the plot command and the
// drawing style. A rejected function is logged and the others are still plotted.
std::wstring zsChartData::BuildFunctionPlot(bool surface) {
  const wchar_t* key = surface ? L"/Func3D" : L"/Func2D";
  std::wstring list;
  LT::LContainer item;
  for (uint64_t i = 0; LoadItem(i, item); ++i) {
    if (!item.GetBool(L"/Enabled", false)) continue;
    const std::wstring& text = item.GetString(key);
    if (text.empty()) continue;
    const std::wstring function = ExpandText(text);
    // Checked after expansion, since a macro's value could bring in what the written text did not
    // hold. Skipping comes before the comma is added, so a rejected function leaves no empty entry
    // in the list.
    if (!IsPlainGnuplotExpression(function)) {
      LogError(L"Chart function is not a plain expression and is left out: " + function);
      continue;
    }
    if (!list.empty()) list += L",";
    list += function;
    // A 3D function with "/Surface" off gets no style here and is drawn in gnuplot's current one.
    if (!surface) {
      list += ChartSeriesStyle(item.GetInt(L"/Line2DFunc", 0));
    } else if (item.GetBool(L"/Surface", true)) {
      list += L" with pm3d";
    }
  }
  return (surface ? L"splot " : L"plot ") + list;
}

// Only item 0 counts, and it must be enabled; otherwise the script ends without a plot part. The
// text is passed on as written, with no macros expanded.
std::wstring zsChartData::GetRawScript() const {
  LT::LContainer item;
  if (!LoadItem(0, item) || !item.GetBool(L"/Enabled", false)) return {};
  return item.GetString(L"/Script");
}
