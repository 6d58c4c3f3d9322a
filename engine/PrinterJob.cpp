// The printer job. Each page is drawn to its page script and the script replayed onto one
// printing context whose device collects the whole document as PDF; the document goes to the
// CUPS queue as one job when the last page is done, so a failure half way leaves nothing
// printed. Everything that can be refused (printer, options) is checked before drawing.
#include "engine/PrinterJob.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "LT/draw/LPen.h"
#include "LT/draw/LWin32PrintingDC.h"
#include "LT/io/LocalTime.h"
#include "LT/record/LRecordScript.h"
#include "LT/text/Utf8.h"
#include "engine/Report.h"
#include "include/zreport/PrintTargets.h"
#include "include/zreport/Printing.h"
#include "platform/print/CupsPrinter.h"
#include "platform/print/PrintOptions.h"
#include "platform/print/Printers.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/ErrorCodes.h"
#include "platform/shared/Exceptions.h"

namespace {

[[noreturn]] void Fail(const std::string& text) { throw fbl::xException(fbl::kErrorPrinter, text.c_str()); }

// 1 to 9999 percent; anything else leaves the drawing at its size.
double ScalingFactor(const fbl::PrintOptionMap& options) {
  const auto found = options.find("scaling");
  if (found == options.end() || found->second.empty() || found->second.size() > 4) return 1.0;
  if (found->second.find_first_not_of("0123456789") != std::string::npos) return 1.0;
  const int percent = std::stoi(found->second);
  return percent >= 1 && percent <= 9999 ? percent / 100.0 : 1.0;
}

bool Reversed(const fbl::PrintOptionMap& options) {
  const auto found = options.find("reverse");
  return found != options.end() && found->second == "yes";
}

std::string PrinterName(const fbl::String& printer) {
  std::wstring name = printer.wstr();
  if (name.empty()) name = fbl::GetDefaultSystemPrinter();
  if (name.empty()) {
    const std::string unanswered = fbl::print::UnansweredServer();
    Fail("Unable to get default printer's name" + (unanswered.empty() ? std::string() : ": " + unanswered));
  }
  return LT::ToUtf8String(name);
}

// The sheet in points, turned when the job asks for landscape on portrait paper.
fbl::print::PrinterPage Sheet(const fbl::print::CupsPrinter& printer, const fbl::PrintOptionMap& job) {
  fbl::print::PrinterPage page = printer.GetPage();
  const auto orientation = job.find("orientation-requested");
  if (orientation != job.end() && orientation->second == "4" && page.width < page.height) {
    std::swap(page.width, page.height);
    std::swap(page.offsetX, page.offsetY);
  }
  return page;
}

double ScaleTo(double sheet, int32_t preview) { return preview > 0 ? sheet / preview : 1.0; }

// Every page starts from the context's own state: a page script sets its scale relative to
// what it finds, so without this the scales of earlier pages would multiply.
void ResetDrawingState(LT::LCairoDC& dc, double scale) {
  dc.Unclip();
  dc.SetOrigin(0, 0);
  dc.SetAbsoluteScale(scale, scale);
  dc.SetPen(LT::LPen());
  dc.SetBrush(LT::LBrush());
  dc.SetTextColor(LT::GetBlackColor());
}

struct PageRange {
  uint32_t first;
  uint32_t last;
};

// An end past the report stops at its last page, so no blank sheets follow.
PageRange RangeOf(ZReport& report, uint32_t start, uint32_t end) {
  const uint32_t count = report.get_PageCount();
  const uint32_t first = start == 0 ? 1 : start;
  const uint32_t last = end == 0 ? count : std::min(end, count);
  if (first > last) {
    Fail("Nothing to print: the report has " + std::to_string(count) + " pages, page " + std::to_string(first) +
         " was asked for");
  }
  return {first, last};
}

}  // namespace

void ZReport::DrawRecordedPage(LT::I_LDC& dc, uint32_t page) {
  void* block = nullptr;
  uint32_t size = 0;
  PrintToBuffer(block, size, fbl::zsql::kToPageScript, page, page);
  LT::LRecordScript script;
  if (block && size > 0) {
    const char* bytes = static_cast<const char*>(block);
    const size_t length = bytes[size - 1] == '\0' ? size - 1 : size;
    ParseRecordScript(script, LT::FromUtf8(bytes, length));
  }
  ReleaseBuffer(block);
  // The overlay's marks are tagged with kinds; the printer shows them when the report asks.
  ReplayRecordScript(script, dc, -1, showLayout ? ~uint64_t{0} : 0);
  FreeRecordScript(script);
}

int32_t RunPrinterJob(ZReport* report, const fbl::String& printer, const fbl::String& options, uint32_t start,
                      uint32_t end) {
  if (!report) return 0;
  const std::wstring document = L"zreport" + LT::FormatTime(LT::GetLocalTime(), "%Y-%m-%d %H:%M:%S");
  const fbl::PrintOptionMap parsed = fbl::ParsePrintOptions(LT::ToUtf8String(options.wstr()));
  const std::string queue = PrinterName(printer);
  std::string error;
  const std::optional<fbl::PrintOptionMap> job = fbl::CreatePrinterDevMode(queue, parsed, error);
  if (!job) Fail("Unable to create printing options: " + error);
  auto device = fbl::print::CupsPrinter::Open(queue, LT::ToUtf8String(document), *job, error);
  if (!device) Fail("Unable to create printer's DC: " + error);

  StGlobalEngineUnlock unlock;
  const PageRange range = RangeOf(*report, start, end);
  const fbl::print::PrinterPage sheet = Sheet(*device, *job);
  const double scale = std::min(ScaleTo(sheet.width, report->get_PreviewWidth()),
                                ScaleTo(sheet.height, report->get_PreviewHeight())) *
                       ScalingFactor(parsed);
  LT::LWin32PrintingDC dc(sheet.width, sheet.height, -sheet.offsetX, -sheet.offsetY, std::move(device));
  try {
    const bool reversed = Reversed(parsed);
    for (uint32_t i = 0; i <= range.last - range.first; ++i) {
      if (i > 0) dc.NewPage();
      ResetDrawingState(dc, scale);
      report->DrawRecordedPage(dc, reversed ? range.last - i : range.first + i);
    }
  } catch (...) {
    dc.Abandon();
    throw;
  }
  dc.Finish();
  if (!dc.JobAccepted()) Fail(dc.GetPrintError());
  return 1;
}

int32_t SendReportToWindowsPrinterC(fbl::zsql::I_ZReportEx* report, const char* printer, const char* options,
                                    uint32_t start, uint32_t end) {
  auto* target = dynamic_cast<ZReport*>(report);
  if (!target) return 0;
  target->AddRef();
  struct Held {
    ZReport* report;
    ~Held() { report->Release(); }
  } held{target};
  const fbl::String printerName(LT::FromUtf8(printer ? printer : ""));
  const fbl::String optionText(LT::FromUtf8(options ? options : ""));
  return RunPrinterJob(target, printerName, optionText, start, end);
}
