/*
 * Drives CupsPrinter and the printer lists against a private CUPS scheduler, and once with no
 * server at all. A print job goes through Open, CreateSurface, a StartPage and EndPage pair for
 * each page, release of the cairo objects and then EndDocument, after which it has a job id. The
 * fixture's tests share one server, and the file that reaches its queue is read back with PDF
 * tools.
 */
#include <cairo.h>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/print/CupsPrinter.h"
#include "platform/print/Printers.h"
#include "support/CupsServer.h"
#include "support/ExternalTools.h"

namespace {

using fbl::print::CupsPrinter;
using zrtest::CommandOutput;
using zrtest::ShellQuote;

class CupsPrinterTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server = new zrtest::CupsServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests need not check the
    // server again.
    ASSERT_TRUE(server->ok()) << "no private CUPS scheduler: " << server->failure();
  }
  static zrtest::CupsServer* server;
};
zrtest::CupsServer* CupsPrinterTest::server = nullptr;

TEST_F(CupsPrinterTest, PrinterNamesComeFromTheServer) {
  const std::vector<std::wstring> names = fbl::GetPrintersNames();
  EXPECT_EQ(names, (std::vector<std::wstring>{L"capture", L"refusing", L"second"}));
  EXPECT_EQ(fbl::GetDefaultSystemPrinter(), L"capture");
}

TEST_F(CupsPrinterTest, AnUnknownQueueIsNoPrinter) {
  std::string error;
  EXPECT_EQ(CupsPrinter::Open("nowhere", "title", {}, error), nullptr);
  EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}

TEST_F(CupsPrinterTest, ADocumentWithoutPagesIsNotSent) {
  std::string error;
  auto printer = CupsPrinter::Open("capture", "empty", {}, error);
  ASSERT_NE(printer, nullptr) << error;
  // Opening succeeds without any page; the refusal comes only here, with an error text and the job
  // id still 0.
  EXPECT_FALSE(printer->EndDocument());
  EXPECT_FALSE(printer->GetError().empty());
  EXPECT_EQ(printer->GetJobId(), 0);
}

// The whole road: pages drawn on the printer's surface reach the queue's device as a PDF.
TEST_F(CupsPrinterTest, PagesReachTheQueueAsPdf) {
  ZR_REQUIRE_TOOLS("pdfinfo", "pdftotext");
  std::string error;
  auto printer = CupsPrinter::Open("second", "Two pages", {{"copies", "1"}}, error);
  ASSERT_NE(printer, nullptr) << error;
  const fbl::print::PrinterPage page = printer->GetPage();
  // Sizes are in points of 1/72 inch: 210 mm / 25.4 * 72 is 595.3 and 297 mm gives 841.9.
  EXPECT_EQ(page.width, 595);  // a raw queue names no media: A4
  EXPECT_EQ(page.height, 842);
  cairo_surface_t* surface = printer->CreateSurface(page.width, page.height);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 20);
  for (const char* text : {"first printed page", "second printed page"}) {
    printer->StartPage();
    cairo_move_to(cr, 72, 100);
    cairo_show_text(cr, text);
    cairo_show_page(cr);
    printer->EndPage();
  }
  // The context holds its own reference to the surface, so both must be released for the test to
  // let go of it before the document ends.
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  ASSERT_TRUE(printer->EndDocument()) << printer->GetError();
  EXPECT_GT(printer->GetJobId(), 0);

  // The other tests of this fixture send no job, so the shared server should hold exactly this
  // one.
  const auto jobs = server->WaitForJobs(1, std::chrono::seconds(30));
  ASSERT_EQ(jobs.size(), 1u) << "nothing printed within 30 s";
  const std::string path = ShellQuote(jobs[0].string());
  const std::string info = CommandOutput("pdfinfo " + path + " 2>&1");
  EXPECT_EQ(zrtest::ReportField(info, "Pages:"), "2") << info;
  // Each page is extracted alone, which proves that the texts are on separate pages and in order.
  EXPECT_NE(CommandOutput("pdftotext -f 1 -l 1 " + path + " -").find("first printed page"), std::string::npos);
  EXPECT_NE(CommandOutput("pdftotext -f 2 -l 2 " + path + " -").find("second printed page"), std::string::npos);
}

// A server that does not answer: no printers, and a clear error instead of a job.
TEST(CupsPrinterWithoutServer, NothingIsFoundAndNothingSent) {
  // The guard must live until the end of the test. The queue opened below exists on the private
  // server, so its failure here comes from the missing server and not from the name.
  zrtest::NoCupsServerScope noServer;
  EXPECT_TRUE(fbl::GetPrintersNames().empty());
  EXPECT_TRUE(fbl::GetDefaultSystemPrinter().empty());
  std::string error;
  EXPECT_EQ(CupsPrinter::Open("capture", "title", {}, error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
