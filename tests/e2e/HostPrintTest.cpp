// `zreport print` and `zreport printers` against a private CUPS scheduler: the job that
// reaches the queue is read back with poppler.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "support/CupsServer.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Each test has a scheduler and a directory of its own, so jobs counted in one test cannot come
// from another.
class HostPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test's body from running, so no test prints without a
    // scheduler.
    ASSERT_TRUE(server.ok()) << "no private CUPS scheduler: " << server.failure();
    ZR_REQUIRE_TOOLS("pdfinfo", "pdftotext");
    MakeDatabase(std::filesystem::path(ZR_SOURCE_ROOT) / "examples" / "sales.sql", dir.file("sales.db"));
    // 47 records of 68 units: three pages.
    E2eReport(L"Fruit list")
        .Band(L"reportbody", 60)
        .Add(L"field", L"Item", 60, 0, 300, 40, {{L"field", L"item"}})
        .Write(dir.file("list.xml"));
  }
  // The extra arguments follow the fixed ones, and the run comes back unchecked, because some
  // tests expect it to fail.
  HostRun Print(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"print", "list.xml", "--data", "sales.db", "--query",
                                     "SELECT item FROM sales"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunHost(args, dir.path());
  }

  CupsServer server;
  TempDir dir;
};

// The range 2-9 reaches past the end of a three-page report and is cut to 2-3, which the message
// must say.
TEST_F(HostPrint, PrintsTheRangeAsOneJob) {
  const HostRun run = Print({"--printer", "second", "--pages", "2-9", "--copies", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("printer second: printed, pages 2-3 of 3, 2 copies"), std::string::npos) << run.out;
  // The job is waited for, and its presence asserted before jobs[0] is used.
  const auto jobs = server.WaitForJobs(1, std::chrono::seconds(30));
  ASSERT_EQ(jobs.size(), 1u);
  const std::string pdf = ShellQuote(jobs[0].string());
  // Two pages, not four: the copies are asked of the printer and not repeated in the document.
  EXPECT_EQ(ReportField(CommandOutput("pdfinfo " + pdf), "Pages:"), "2");
  // The same text as the PDF of the same pages, and not the first page's.
  const HostRun render = RunHost({"render", "list.xml", "--data", "sales.db", "--query", "SELECT item FROM sales",
                                  "--pages", "2-3", "-o", "same.pdf"},
                                 dir.path());
  ASSERT_EQ(render.status, 0) << render.err;
  const std::string same = ShellQuote(dir.file("same.pdf").string());
  for (const char* page : {"1", "2"}) {
    // Both documents hold report pages 2 and 3 as their own pages 1 and 2, so one range serves for
    // both.
    const std::string range = std::string(" -f ") + page + " -l " + page + " ";
    const std::string printed = CommandOutput("pdftotext" + range + pdf + " -");
    EXPECT_EQ(printed, CommandOutput("pdftotext" + range + same + " -")) << page;
    EXPECT_EQ(printed.find("Apples"), std::string::npos);
    // Two empty texts would also be equal, so each sheet must show at least one capital letter.
    EXPECT_NE(printed.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << "an empty sheet";
  }
}

TEST_F(HostPrint, RefusedPrintersAndTheList) {
  const HostRun refused = Print({"--printer", "refusing"});
  // Status 1 stands for a run that failed, here at the printer; the bad arguments below end with
  // 2.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("not accepting jobs"), std::string::npos) << refused.err;
  const HostRun copies = Print({"--copies", "0"});
  EXPECT_EQ(copies.status, 2);
  EXPECT_NE(copies.err.find("--copies"), std::string::npos) << copies.err;
  const HostRun output = Print({"-o", "x.pdf"});
  EXPECT_EQ(output.status, 2) << "print writes no file";

  const HostRun list = RunHost({"printers"}, dir.path());
  EXPECT_EQ(list.status, 0) << list.err;
  // The whole output is compared: the names in alphabetical order, the default one marked, and the
  // refusing printer listed although it takes no jobs.
  EXPECT_EQ(list.out, "capture (default)\nrefusing\nsecond\n");
  const HostRun help = RunHost({"--help"}, dir.path());
  for (const char* text : {"zreport print DEFINITION", "--printer NAME", "--copies N", "zreport printers"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

// A definition's script that prints on a printer reaches only the printers the host names;
// any other print is refused and said, and the run's own output is still written.
TEST_F(HostPrint, ScriptsPrintOnlyOnThePrintersTheHostAllows) {
  // The flag on globalThis lets the script send one job per run, however often it is called.
  // Without it a second call would send another, and the count of one job below would not hold.
  E2eReport(L"Fruit list", {{L"post_print", L"<properties><lang value=\"4\"/><script value=\"if (!globalThis.sent) "
                                            L"{ globalThis.sent = true; report.printToServerPrinter('second') }\"/>"
                                            L"</properties>"}})
      .Band(L"reportbody", 60)
      .Add(L"field", L"Item", 60, 0, 300, 40, {{L"field", L"item"}})
      .Write(dir.file("printing.xml"));
  // Runs the definition with the given options and returns its standard error, where a refusal is
  // reported. The status must be 0 in every case, as a refused print does not fail the run.
  const auto render = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"render", "printing.xml", "--data", "sales.db", "--query", "SELECT item FROM sales",
                                     "-o", "out.pdf"};
    args.insert(args.end(), extra.begin(), extra.end());
    const HostRun run = RunHost(args, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("out.pdf")));
    return run.err;
  };
  EXPECT_NE(render({}).find("Scripts may not print here: the host allows no printer for them"), std::string::npos);
  // The script asks for "second", so allowing only "capture" still refuses it, and the message
  // names both.
  EXPECT_NE(render({"--script-printer", "capture"}).find("Scripts may not print on \"second\": the host allows them only \"capture\""),
            std::string::npos);
  // The option may be given more than once, and the names add up.
  const std::string allowed = render({"--script-printer", "capture", "--script-printer", "second"});
  EXPECT_EQ(allowed.find("Scripts may not print"), std::string::npos) << allowed;
  // One job only, the allowed one: a refused print sent nothing before it.
  const auto jobs = server.WaitForJobs(2, std::chrono::seconds(3));
  // The wait asks for two jobs although one is due, which gives a surplus job three seconds to
  // turn up.
  ASSERT_EQ(jobs.size(), 1u);
  // The script prints the report being rendered, so the job's text must equal that of the run's
  // own file.
  EXPECT_EQ(CommandOutput("pdftotext " + ShellQuote(jobs[0].string()) + " -"),
            CommandOutput("pdftotext " + ShellQuote(dir.file("out.pdf").string()) + " -"));
  // The star allows every printer, so this run may send a job too; it stands last because the
  // count above would otherwise include it.
  EXPECT_EQ(render({"--script-printer", "*"}).find("Scripts may not print"), std::string::npos);
}

}  // namespace
}  // namespace zrtest
