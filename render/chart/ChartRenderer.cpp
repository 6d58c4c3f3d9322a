/*
 * Runs a gnuplot script and draws its chart into a rectangle of a drawing context. Render clips
 * and moves the cairo context, hands it to a terminal object, and lets RunGnuplot send the
 * script's drawing there.
 */
#include "render/chart/ChartRenderer.h"

#include <atomic>
#include <mutex>

#include "LT/draw/LCairoDC.h"
#include "LT/text/TextUtils.h"
#include "LT/text/Utf8.h"
#include "render/chart/ChartTerminal.h"

namespace {

std::mutex& ChartMutex() {
  static std::mutex mutex;
  return mutex;
}

std::atomic<int64_t> gDefaultTimeoutMs{20000};

}  // namespace

void ChartRenderer::SetDefaultTimeout(std::chrono::milliseconds timeout) { gDefaultTimeoutMs = timeout.count(); }

std::chrono::milliseconds ChartRenderer::GetDefaultTimeout() { return std::chrono::milliseconds(gDefaultTimeoutMs.load()); }

std::vector<std::string> ChartRenderer::PrepareScript(const std::wstring& script) {
  // The reset comes first, so settings from an earlier script do not carry over.
  std::vector<std::string> commands{"reset session;"};
  for (const std::wstring& line : LT::Split(script, L'\n')) commands.push_back(LT::ToUtf8String(line) + ";");
  return commands;
}

GnuplotRunResult ChartRenderer::Render(const std::wstring& script) {
  GnuplotRunResult result;
  cairo_t* cr = mDC.GetContext();
  // Without a context or an area to draw on, the result stays at its defaults and the script is
  // not run.
  if (!cr || mWidth <= 0 || mHeight <= 0) return result;
  // One mutex serves all renderers, so scripts run one at a time, and a caller may wait for
  // another's run.
  std::lock_guard<std::mutex> lock(ChartMutex());
  cairo_save(cr);
  cairo_translate(cr, mX + mDC.GetOrigin().x, mY + mDC.GetOrigin().y);
  cairo_rectangle(cr, 0, 0, mWidth, mHeight);
  cairo_clip(cr);
  cairo_new_path(cr);
  const LT::LFont& font = mDC.GetFont();
  const std::string family = font.set && !font.family.empty() ? LT::ToUtf8String(font.family) : "Sans";
  ChartTerminal terminal(cr, mWidth, mHeight, family, font.set && font.size > 0 ? font.size : 10);
  GnuplotRunRequest request;
  request.commands = PrepareScript(script);
  request.width = mWidth;
  request.height = mHeight;
  terminal.DefaultCharSizes(request.vChar, request.hChar);
  request.timeout = mTimeout;
  result = RunGnuplot(request, terminal);
  terminal.Text();  // a run cut short leaves its last line or polygons pending
  // The restore must follow the flush above, which still needs the chart's clip and offset.
  cairo_restore(cr);
  return result;
}
