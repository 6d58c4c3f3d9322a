/*
 * Checks the order in which the printing context drives its printer device, first with a fake that
 * logs each step and finally with a real CUPS queue. The context takes over the device, creates
 * the surface and opens the first page while it is constructed. NewPage ends one page and starts
 * the next; Finish, or destruction without it, ends the page and the job and then releases the
 * device. The outcome is asked of the context afterwards, through JobAccepted and GetPrintError.
 */
#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LT/draw/LWin32PrintingDC.h"
#include "LT/record/LRecordDC.h"
#include "LT/record/LRecordScript.h"
#include "platform/print/CupsPrinter.h"
#include "support/CupsServer.h"
#include "support/ExternalTools.h"

namespace {

using zrtest::CommandOutput;
using zrtest::ReportField;
using zrtest::ShellQuote;

// Writes every call into a log the test keeps, also after the context released the device.
// The document is a PDF in memory, so EndDocument can see whether it was complete by then.
class FakePrinter : public fbl::print::I_PrinterDevice {
 public:
  // The log is held by reference and written to even in the destructor, so it has to be declared
  // before the context that owns this device.
  explicit FakePrinter(std::vector<std::string>& log, bool accepts = true) : mLog(log), mAccepts(accepts) {}
  ~FakePrinter() override { mLog.push_back("Release"); }

  fbl::print::PrinterPage GetPage() const override { return {200, 100, 0, 0}; }
  cairo_surface_t* CreateSurface(double width, double height) override {
    // The casts give "200x100"; a double passed to to_string would add six decimals.
    mLog.push_back("CreateSurface " + std::to_string(static_cast<int>(width)) + "x" +
                   std::to_string(static_cast<int>(height)));
    // cairo keeps the pointer to mDocument and writes through it until the surface is finished, so
    // the device must not be released before that.
    return cairo_pdf_surface_create_for_stream(Write, &mDocument, width, height);
  }
  void StartPage() override { mLog.push_back("StartPage"); }
  void EndPage() override { mLog.push_back("EndPage"); }
  bool EndDocument() override {
    // cairo writes the end marker when the surface is finished. "incomplete" in the log would mean
    // that the job was ended too early.
    const bool complete = mDocument.find("%%EOF") != std::string::npos;
    mLog.push_back(std::string("EndDocument ") + (complete ? "complete" : "incomplete"));
    if (!mAccepts) mError = "queue stopped";
    return mAccepts;
  }
  const std::string& GetError() const override { return mError; }

 private:
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    // cairo delivers the document in pieces without a terminating zero, so each is appended by its
    // length.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  }

  std::vector<std::string>& mLog;
  bool mAccepts;
  std::string mDocument;
  std::string mError;
};

using Log = std::vector<std::string>;

TEST(LWin32PrintingDC, PagesAndTheJobAreEndedInOrderOnce) {
  Log log;
  LT::LWin32PrintingDC dc(200, 100, 0, 0, std::make_unique<FakePrinter>(log));
  // Nothing has been drawn yet: construction alone creates the surface and opens page one.
  EXPECT_EQ(log, (Log{"CreateSurface 200x100", "StartPage"}));
  dc.FillRect(1, 1, 5, 5);
  dc.NewPage();
  dc.FillRect(1, 1, 5, 5);
  dc.Finish();
  // The second Finish and the NewPage after it must add nothing to the log compared below.
  dc.Finish();
  dc.NewPage();
  EXPECT_EQ(log, (Log{"CreateSurface 200x100", "StartPage", "EndPage", "StartPage", "EndPage",
                      "EndDocument complete", "Release"}));
  EXPECT_TRUE(dc.JobAccepted());
}

// A job dropped half way (an error while drawing) is still ended: the device is not left
// with an open page and document.
TEST(LWin32PrintingDC, DestroyedUnfinishedEndsThePageAndTheJob) {
  Log log;
  {
    // The inner scope destroys the context before the log is read, while the log itself lives on
    // outside.
    LT::LWin32PrintingDC dc(200, 100, 0, 0, std::make_unique<FakePrinter>(log));
    dc.FillRect(1, 1, 5, 5);
  }
  EXPECT_EQ(log, (Log{"CreateSurface 200x100", "StartPage", "EndPage", "EndDocument complete", "Release"}));
}

TEST(LWin32PrintingDC, DeviceOffsetOnlyWhenGiven) {
  Log log;
  // Starting from 1 proves that the zeros expected below were really written by cairo.
  double x = 1, y = 1;
  LT::LWin32PrintingDC plain(200, 100, 0, 0, std::make_unique<FakePrinter>(log));
  cairo_surface_get_device_offset(plain.GetSurface(), &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  LT::LWin32PrintingDC shifted(200, 100, -12, -18, std::make_unique<FakePrinter>(log));
  cairo_surface_get_device_offset(shifted.GetSurface(), &x, &y);
  EXPECT_EQ(x, -12);
  EXPECT_EQ(y, -18);
}

TEST(LWin32PrintingDC, ARefusedJobIsReported) {
  Log log;
  LT::LWin32PrintingDC dc(200, 100, 0, 0, std::make_unique<FakePrinter>(log, false));
  dc.Finish();
  EXPECT_FALSE(dc.JobAccepted());
  // Read after Finish, which releases the device in the first test, so the text should not depend
  // on the device still being there.
  EXPECT_EQ(dc.GetPrintError(), "queue stopped");
}

TEST(LWin32PrintingDC, WithoutADeviceNothingHappens) {
  // With a null device each of these calls has to return without touching a printer or a surface.
  LT::LWin32PrintingDC dc(200, 100, 0, 0, nullptr);
  dc.FillRect(1, 1, 5, 5);
  dc.NewPage();
  dc.Finish();
  EXPECT_FALSE(dc.JobAccepted());
}

// The printer job's road: each page recorded as a page script, replayed onto one printing
// context, and the job printed on a real (private) CUPS queue.
TEST(LWin32PrintingDC, RecordedPagesPrintOnACupsQueue) {
  // Declared first, so the private scheduler runs before the queue is opened and is stopped after
  // the context is gone.
  zrtest::CupsServer server;
  ASSERT_TRUE(server.ok()) << "no private CUPS scheduler: " << server.failure();
  ZR_REQUIRE_TOOLS("pdfinfo", "pdftotext");
  std::string error;
  auto printer = fbl::print::CupsPrinter::Open("capture", "Report", {}, error);
  ASSERT_NE(printer, nullptr) << error;
  // Taken out before the printer is moved: arguments are evaluated in no fixed order, so asking
  // the printer inside the constructor call could reach an emptied pointer.
  const fbl::print::PrinterPage paper = printer->GetPage();
  // The offsets change sign here: a page offset of 12 by 18 arrives as -12 and -18, the form used
  // in the device offset test.
  LT::LWin32PrintingDC dc(paper.width, paper.height, -paper.offsetX, -paper.offsetY, std::move(printer));
  const wchar_t* texts[] = {L"Page one of the report", L"Page two of the report"};
  for (int i = 0; i < 2; ++i) {
    if (i > 0) dc.NewPage();
    LT::LRecordDC page;
    page.SetFont(LT::LFont(L"DejaVu Sans", 16, false, false));
    page.DrawText(texts[i], 72, 72);
    page.DrawRect(60, 60, 300, 40);
    LT::LRecordScript script;
    LT::ParseRecordScript(script, page.Script);
    LT::ReplayRecordScript(script, dc, -1, 0);
    // The parsed script is released by hand in each round, once its replay is over.
    LT::FreeRecordScript(script);
  }
  dc.Finish();
  ASSERT_TRUE(dc.JobAccepted()) << dc.GetPrintError();

  // The scheduler works through the job in its own time, so acceptance does not yet mean that a
  // file is there.
  const auto jobs = server.WaitForJobs(1, std::chrono::seconds(30));
  ASSERT_EQ(jobs.size(), 1u) << "nothing printed within 30 s";
  const std::string path = ShellQuote(jobs[0].string());
  const std::string info = CommandOutput("pdfinfo " + path + " 2>&1");
  EXPECT_EQ(ReportField(info, "Pages:"), "2") << info;
  EXPECT_EQ(ReportField(info, "Page size:"), "595 x 842 pts (A4)") << info;
  // Limiting the range to one page proves the order of the pages as well as their text.
  EXPECT_NE(CommandOutput("pdftotext -f 1 -l 1 " + path + " -").find("Page one of the report"), std::string::npos);
  EXPECT_NE(CommandOutput("pdftotext -f 2 -l 2 " + path + " -").find("Page two of the report"), std::string::npos);
}

}  // namespace
