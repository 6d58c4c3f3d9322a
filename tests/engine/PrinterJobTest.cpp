// The printer job on a private CUPS scheduler: what reaches the queue is read back with
// poppler (pages, their order, where the text lies) from the captured job.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/GenerationSupport.h"
#include "include/zreport/Printing.h"
#include "platform/print/CupsPrinter.h"
#include "platform/shared/Exceptions.h"
#include "support/CupsServer.h"
#include "support/ExternalTools.h"

namespace {

using namespace zrtest;
namespace fs = std::filesystem;

constexpr wchar_t kSales[] = L"SELECT region, item, amount FROM sales";
const char* const kRegions[] = {"East", "North", "South", "West"};

// Four pages, one region each.
std::wstring FourPages() {
  return Fixture("grouped_sales.xml", {{L"/Controls/C10b_Break/Type", L"break"},
                                       {L"/Controls/C10b_Break/Properties/name", L"Break"},
                                       {L"/Controls/C10b_Break/Properties/position", L"40;224"},
                                       {L"/Controls/C10b_Break/Properties/size", L"760;2"}});
}

// The region a printed page shows, "" for none.
std::string RegionOf(const std::string& text) {
  for (const char* region : kRegions) {
    if (text.find(region) != std::string::npos) return region;
  }
  return "";
}

// The left and top of the first word on a page, as poppler finds it.
std::string FirstWordBox(const fs::path& pdf, int page) {
  const std::string p = std::to_string(page);
  const std::string html = CommandOutput("pdftotext -bbox -f " + p + " -l " + p + " " + ShellQuote(pdf.string()) + " -");
  const size_t word = html.find("<word ");
  if (word == std::string::npos) return "";
  return html.substr(word, html.find('>', word) - word);
}

double Attribute(const std::string& box, const std::string& name) {
  const size_t at = box.find(name + "=\"");
  return at == std::string::npos ? -1 : std::atof(box.c_str() + at + name.size() + 2);
}

// Jobs waiting or printing on any queue of the server, -1 when it cannot tell.
int ActiveJobs() {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(count, jobs);
  return count;
}

class PrinterJob : public testing::Test {
 protected:
  static void SetUpTestSuite() { server = new CupsServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server->ok()) << "no private CUPS scheduler: " << server->failure();
    ZR_REQUIRE_TOOLS("pdfinfo", "pdftotext");
  }

  // Prints and answers the job that reached the queue.
  fs::path Print(const ReportPtr& report, const std::wstring& options, uint32_t start, uint32_t end) {
    const std::vector<fs::path> before = server->WaitForJobs(0, std::chrono::seconds(0));
    report->PrintToServerPrinter(L"capture", options, start, end);
    const std::vector<fs::path> after = server->WaitForJobs(before.size() + 1, std::chrono::seconds(30));
    const std::set<fs::path> old(before.begin(), before.end());
    for (const fs::path& job : after) {
      if (!old.count(job)) return job;
    }
    ADD_FAILURE() << "nothing printed within 30 s";
    return fs::path();
  }

  static std::vector<std::string> Regions(const fs::path& pdf) {
    const int pages = std::atoi(ReportField(CommandOutput("pdfinfo " + ShellQuote(pdf.string())), "Pages:").c_str());
    std::vector<std::string> regions;
    for (int page = 1; page <= pages; ++page) {
      const std::string p = std::to_string(page);
      regions.push_back(RegionOf(CommandOutput("pdftotext -f " + p + " -l " + p + " " + ShellQuote(pdf.string()) + " -")));
    }
    return regions;
  }

  static CupsServer* server;
  GenerationData data;
};
CupsServer* PrinterJob::server = nullptr;

TEST_F(PrinterJob, PagesOfTheRangeInTheirOrder) {
  ReportPtr report = data.Report(kSales, FourPages());
  ASSERT_EQ(report->get_PageCount(), 4u);
  struct Case {
    const wchar_t* options;
    uint32_t start, end;
    std::vector<std::string> regions;
  };
  const Case cases[] = {
      {L"", 0, 0, {"East", "North", "South", "West"}},
      {L"reverse=yes", 0, 0, {"West", "South", "North", "East"}},
      {L"reverse=YES;copies=1", 2, 3, {"North", "South"}},
      {L"reverse=true", 2, 0, {"North", "South", "West"}},
      {L"", 3, 99, {"South", "West"}},  // no blank sheets past the report
      {L"", 4, 4, {"West"}},
  };
  for (const Case& c : cases) {
    const fs::path job = Print(report, c.options, c.start, c.end);
    EXPECT_EQ(Regions(job), c.regions) << LT::ToUtf8String(c.options) << " " << c.start << "-" << c.end;
  }
}

// Every page starts from the same state: the same layout lands at the same place on each
// sheet, and "scaling" shrinks it from the sheet's corner.
TEST_F(PrinterJob, EveryPageAtTheSameScale) {
  ReportPtr report = data.Report(kSales, FourPages());
  const fs::path full = Print(report, L"", 0, 0);
  const std::string first = FirstWordBox(full, 1);
  ASSERT_FALSE(first.empty());
  for (int page = 2; page <= 4; ++page) {
    const std::string box = FirstWordBox(full, page);
    EXPECT_NEAR(Attribute(box, "xMin"), Attribute(first, "xMin"), 0.01) << page;
    EXPECT_NEAR(Attribute(box, "yMin"), Attribute(first, "yMin"), 0.01) << page;
  }
  const std::string half = FirstWordBox(Print(report, L"scaling=50", 1, 1), 1);
  EXPECT_NEAR(Attribute(half, "xMin"), Attribute(first, "xMin") / 2, 0.5);
  EXPECT_NEAR(Attribute(half, "yMin"), Attribute(first, "yMin") / 2, 0.5);
  for (const wchar_t* ignored : {L"scaling=0", L"scaling=10000", L"scaling=half"}) {
    const std::string same = FirstWordBox(Print(report, ignored, 1, 1), 1);
    EXPECT_NEAR(Attribute(same, "xMin"), Attribute(first, "xMin"), 0.01) << LT::ToUtf8String(ignored);
  }
}

TEST_F(PrinterJob, FailuresAreReportedAndLeaveNothingQueued) {
  ReportPtr report = data.Report(kSales, FourPages());
  struct Case {
    const wchar_t* printer;
    const wchar_t* options;
    uint32_t start;
    const char* text;
  };
  const Case cases[] = {
      {L"refusing", L"", 0, "not accepting jobs"},
      {L"nowhere", L"", 0, "Unable to create printer's DC: No printer \"nowhere\""},
      {L"capture", L"copies=0", 0, "Unable to create printing options"},
      {L"capture", L"", 9, "the report has 4 pages"},
  };
  const size_t captured = server->WaitForJobs(0, std::chrono::seconds(0)).size();
  for (const Case& c : cases) {
    try {
      report->PrintToServerPrinter(c.printer, c.options, c.start, 0);
      ADD_FAILURE() << "printed on " << LT::ToUtf8String(c.printer);
    } catch (const fbl::xException& e) {
      EXPECT_EQ(e.get_ErrorCode(), 611605u);
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
    EXPECT_EQ(ActiveJobs(), 0);
  }
  EXPECT_EQ(server->WaitForJobs(0, std::chrono::seconds(0)).size(), captured);
}

TEST_F(PrinterJob, PlainFunctionAndPrinterList) {
  ReportPtr report = data.Report(kSales, FourPages());
  EXPECT_EQ(SendReportToWindowsPrinterC(nullptr, "capture", "", 0, 0), 0);
  const size_t before = server->WaitForJobs(0, std::chrono::seconds(0)).size();
  EXPECT_EQ(SendReportToWindowsPrinterC(report.get(), "", "reverse=yes", 1, 2), 1);  // the default printer
  const auto jobs = server->WaitForJobs(before + 1, std::chrono::seconds(30));
  ASSERT_EQ(jobs.size(), before + 1);

  const std::vector<fbl::String> expected = {L"capture", L"refusing", L"second"};
  EXPECT_EQ(report->get_LocalPrinters(), expected);
  EXPECT_EQ(report->get_ServerPrinters(), expected);

  report->put_LogEnabled(true);
  report->TakeLogs();
  Print(report, L"copies=1", 1, 1);
  EXPECT_NE(report->TakeLogs().wstr().find(L"Print to printer 'capture' with options 'copies=1'"), std::wstring::npos);
}

// The sheet is the media the job asks for, by any of the names CUPS knows, turned for
// landscape; the job options reach the queue's device as given.
TEST_F(PrinterJob, PagesAreTheMediaAskedFor) {
  ReportPtr report = data.Report(kSales, FourPages());
  struct Case {
    const wchar_t* options;
    const char* size;
    const char* device;  // a part of what the queue's device was handed, "" for nothing asked
  };
  const Case cases[] = {
      {L"", "595 x 842 pts (A4)", ""},  // the queue names no media of its own
      {L"media=na_letter_8.5x11in;copies=2;duplex=long", "612 x 792 pts (letter)", "2\n"},
      {L"media=iso_a5_148x210mm", "420 x 595 pts (A5)", "media=iso_a5_148x210mm"},
      {L"media=Letter", "612 x 792 pts (letter)", "media=Letter"},
      {L"media=A3;orientation=landscape", "1191 x 842 pts (A3)", "orientation-requested=4"},
      {L"media=no-such-paper", "595 x 842 pts (A4)", "media=no-such-paper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LT::ToUtf8String(c.options));
    const fs::path job = Print(report, c.options, 1, 1);
    EXPECT_EQ(ReportField(CommandOutput("pdfinfo " + ShellQuote(job.string())), "Page size:"), c.size);
    const std::string device = ReadFile(job.string() + ".options");
    EXPECT_NE(device.find(c.device), std::string::npos) << device;
  }
  const std::string duplex = ReadFile(Print(report, L"duplex=long", 1, 1).string() + ".options");
  EXPECT_NE(duplex.find("sides=two-sided-long-edge"), std::string::npos) << duplex;
}

// Sees every job this process submits, for the time of a test.
struct JobObserverScope {
  explicit JobObserverScope(fbl::print::JobObserver observer) { fbl::print::SetJobObserver(std::move(observer)); }
  ~JobObserverScope() { fbl::print::SetJobObserver(nullptr); }
};

// A queue taken off the server while its job is on the way, once the job exists and once its
// document has begun to go: the job fails with the server's own reason, and nothing of it
// stays queued or reaches the device.
TEST(PrinterJobOnAVanishingQueue, FailsWithTheServersReasonAndLeavesNothing) {
  using fbl::print::JobMoment;
  CupsServer server;
  ASSERT_TRUE(server.ok()) << "no private CUPS scheduler: " << server.failure();
  GenerationData data;
  ReportPtr report = data.Report(kSales, FourPages());
  struct Case {
    JobMoment moment;
    const wchar_t* queue;
  };
  for (const Case& c : {Case{JobMoment::kCreated, L"second"}, Case{JobMoment::kSending, L"capture"}}) {
    SCOPED_TRACE(static_cast<int>(c.moment));
    int job = 0;
    std::string refused = "not deleted";
    const JobObserverScope observer([&](JobMoment moment, const std::string& queue, int id) {
      if (moment != c.moment) return;
      job = id;
      refused = server.DeleteQueue(queue);
    });
    try {
      report->PrintToServerPrinter(c.queue, L"", 0, 0);
      ADD_FAILURE() << "printed";
    } catch (const fbl::xException& e) {
      EXPECT_EQ(e.get_ErrorCode(), 611605u);
      const std::string text = e.what();
      EXPECT_NE(text.find("The printer \"" + LT::ToUtf8String(c.queue) + "\" went away during the job"), std::string::npos)
          << text;
      EXPECT_NE(text.find("Job #" + std::to_string(job) + " does not exist"), std::string::npos) << text;
    }
    EXPECT_EQ(refused, "");
    EXPECT_GT(job, 0);
    EXPECT_EQ(ActiveJobs(), 0);
  }
  EXPECT_EQ(report->get_ServerPrinters(), std::vector<fbl::String>{L"refusing"});
  EXPECT_TRUE(server.WaitForJobs(1, std::chrono::seconds(1)).empty());
}

// Without a server there is no default printer and no printer of any name: an error, not a
// job somewhere, which says that the server does not answer rather than blame the name.
TEST(PrinterJobWithoutServer, NoDefaultPrinter) {
  GenerationData data;
  ReportPtr report = data.Report(kSales, FourPages());
  zrtest::NoCupsServerScope noServer;
  const std::string unanswered = "the printing system's server 127.0.0.1:1 does not answer";
  struct Case {
    const wchar_t* printer;
    std::string text;
  };
  for (const Case& c : {Case{L"", "Unable to get default printer's name: " + unanswered},
                        Case{L"office", "Unable to create printer's DC: No printer \"office\": " + unanswered}}) {
    try {
      report->PrintToServerPrinter(c.printer, L"", 0, 0);
      ADD_FAILURE() << "printed";
    } catch (const fbl::xException& e) {
      EXPECT_EQ(e.get_ErrorCode(), 611605u);
      EXPECT_EQ(std::string(e.what()), c.text);
    }
  }
}

}  // namespace
