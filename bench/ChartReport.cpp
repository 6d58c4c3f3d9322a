// 100 charts drawn into a PDF, four to a page, as a report with a chart per group draws them:
// time per chart with the kept gnuplot process, and with a new process for every chart (the
// figure that decided to keep one), and an empty chart in the kept process.
// Usage: bench_ChartReport [OUT.pdf]
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "LT/draw/LPDF_DC.h"
#include "render/chart/ChartRenderer.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A bar chart of the group's 12 rows and a line through them, as the script writer makes it.
std::wstring ChartScript(int group, const std::string& dataFile) {
  std::ofstream data(dataFile);
  for (int i = 0; i < 12; ++i) data << (group * 7 + i * 13) % 50 + 5 << " \"m" << i << "\"\n";
  const std::wstring file(dataFile.begin(), dataFile.end());
  return L"set samples 40,40\nset isosamples 40,40\nset grid\nset boxwidth 0.8 relative\n"
         L"set style fill transparent solid 0.50 border\nset border 3 front linetype -1 linewidth 1.000\n"
         L"set title \"Group " + std::to_wstring(group) + L"\"\nset key on inside right top vertical nobox noreverse\n\n"
         L"plot \"" + file + L"\"  using 1:xticlabels(2)  with boxes fs solid 0.5 title \"amount\" ,\"" + file +
         L"\"  using 1:xticlabels(2)  with linespoint pt 7 title \"trend\" ";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "charts-bench.pdf";
  const std::string dataFile = "/tmp/zreport-bench-chart.dat";
  constexpr int kCharts = 100;
  LT::LPDF_DC pdf(595, 842);
  int drawn = 0;
  auto draw = [&](bool newProcess) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCharts; ++i) {
      if (drawn++ % 4 == 0 && drawn > 1) pdf.NewPage();
      ChartRenderer renderer(pdf, 260, 180);
      renderer.SetPosition(20 + (i % 2) * 290, 40 + (i % 4 / 2) * 400);
      const GnuplotRunResult r = renderer.Render(ChartScript(i, dataFile));
      if (!r.errors.empty()) std::fprintf(stderr, "chart %d: %s", i, r.errors.c_str());
      if (newProcess) StopGnuplot();
    }
    return Seconds(start) * 1000 / kCharts;
  };
  const double perProcess = draw(true);
  const double kept = draw(false);
  LT::LCairoDC scratch(10, 10);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCharts; ++i) ChartRenderer(scratch, 10, 10).Render(L"");
  const double empty = Seconds(start) * 1000 / kCharts;
  pdf.Finish();
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(pdf.Output().data()),
                                             static_cast<std::streamsize>(pdf.Output().size()));
  std::remove(dataFile.c_str());
  std::printf("%d charts: %.1f ms per chart with a new gnuplot for each, %.1f ms with the kept one; "
              "an empty chart in the kept one %.1f ms\n",
              kCharts, perProcess, kept, empty);
  return 0;
}
