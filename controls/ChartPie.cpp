// The pie chart: slices of at least two whole percent as arc objects with labels beside them,
// the rest merged into "other", then a constant plotted so that the objects are drawn.
#include <array>
#include <cmath>
#include <string>

#include "controls/ChartData.h"
#include "controls/ChartText.h"

namespace {

constexpr std::array<const wchar_t*, 48> kPiePalette = {
    L"#FF5454", L"#FFFF54", L"#8CD446", L"#4DC742", L"#45D2B0", L"#46ACD3", L"#438CCB", L"#4262C7",
    L"#5240C3", L"#8C3FC0", L"#D145C1", L"#E64C8D", L"#FF5454", L"#FF8054", L"#FFA054", L"#FFB554",
    L"#66CCFF", L"#669CFF", L"#7D66FF", L"#C966FF", L"#FF66BA", L"#FF7066", L"#FFA466", L"#FFC666",
    L"#FFE566", L"#FAFF66", L"#D2F854", L"#4DF45C", L"#8CD446", L"#AC422B", L"#D36A4D", L"#DEA573",
    L"#EEAA40", L"#F9D066", L"#EFC346", L"#B6AB79", L"#9DB28B", L"#969D8D", L"#A5AEAD", L"#829ED0",
    L"#7B92B1", L"#CCD4DC", L"#4C5672", L"#9C844A", L"#B59C6B", L"#DFD0A9", L"#FDF3D3", L"#E8E8E6"};

// The share in percent, in double: a slice of exactly 2 % is 2, not 1.99999.
double Percent(float value, double total) { return static_cast<double>(value) / total * 100.0; }

}  // namespace

void zsChartData::BuildPieChart(std::wstring& script, const LT::LContainer& item) {
  const PieData data = ReadPieData(item);
  double total = 0.0;
  for (const auto& [label, value] : data) total += std::fabs(static_cast<double>(value));
  // Written as a negation so that a NaN total also returns here, before anything is divided by it
  // or added to the script.
  if (!(total > 0.0)) return;

  PieData slices;
  float other = 0.0f;
  for (const auto& [label, value] : data) {
    // The floor sets the limit at two whole percent: 1.9 floors to 1 and is merged, 2.0 stays a
    // slice.
    if (std::floor(Percent(value, total)) > 1.0) {
      slices[label] = value;
    } else {
      other += value;
    }
  }
  // The merged slice takes its place in label order like the others, not at the end.
  if (other > 0.0f) slices[L"other"] = other;

  // The radius and centre become gnuplot variables that the objects and labels below refer to by
  // name, so these lines must come first.
  script += L"pieradius=0.25\npiecenter=0.5\nunset border\nunset tics\nunset key\nset angles degree\n";
  script += L"set xrange [0:1]\nset yrange [0:1]\nset style fill solid 1.0 border rgb 'white'\n";
  // Numbers both the object and the label of a slice. The palette index is k - 1, so the first
  // slice takes the second colour, and the modulo wraps to the first after the last one.
  int k = 2;
  int64_t start = 0;
  for (const auto& [label, value] : slices) {
    const double pct = Percent(value, total);
    // Angles are cut to whole degrees, and each slice starts at the end of the one before, so
    // neighbours meet without a gap. Shares of 25 % and 75 % give the arcs 0 to 90 and 90 to 360.
    const auto end = static_cast<int64_t>(static_cast<double>(start) + pct * 360.0 / 100.0);
    const std::wstring ks = std::to_wstring(k);
    script += L"set object " + ks + L" circle at screen piecenter,piecenter size screen pieradius front arc [" +
              std::to_wstring(start) + L":" + std::to_wstring(end) + L"] fc rgbcolor '" +
              kPiePalette[static_cast<size_t>(k - 1) % kPiePalette.size()] + L"'\n";
    // Uses `start` before it moves on to the next slice. In the same example the middles are 45
    // and 225 degrees.
    const auto middle = static_cast<int64_t>(pct * 360.0 / 100.0 * 0.5 + static_cast<double>(start));
    const std::wstring rounded = std::to_wstring(static_cast<int64_t>(pct + 0.5));
    // Between 91 and 269 degrees the label lies left of the centre: it is right-aligned, so it
    // grows away from the pie, and puts the percentage first. The slice at 225 reads "75% - B",
    // the one at 45 "A - 25%".
    const bool left = middle >= 91 && middle <= 269;
    const std::wstring text = left ? rounded + L"% - " + label : label + L" - " + rounded + L"%";
    const std::wstring m = std::to_wstring(middle);
    script += L"set label " + ks + L" " + GnuplotQuoted(text) + L" at screen piecenter+(pieradius+0.03)*cos(" + m +
              L"),piecenter+(pieradius+0.03)*sin(" + m + L") " + (left ? L"right" : L"left") + L" front\n";
    start = end;
    ++k;
  }
  script += L"plot 2\n";
}
