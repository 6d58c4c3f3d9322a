// The report log reaches the user: its problems on every run, the rest with --log, and with
// --strict a problem fails the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Two definitions over the same data: the faulty one has a field whose column the query does not
// return and a picture whose file does not exist, the sound one has neither. What the tests see in
// the error output therefore comes from these two problems or from the options given.
class ReportLog : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDatabase(ExampleFile("sales.sql"), dir.file("sales.db"));
    E2eReport(L"Faulty")
        .Band(L"reportbody", 40)
        .Add(L"field", L"Item", 60, 0, 300, 20, {{L"field", L"item"}})
        .Add(L"field", L"Price", 400, 0, 100, 20, {{L"field", L"price"}})
        .Add(L"picture", L"Photo", 520, 0, 40, 40, {{L"picture", L"%FILE=photos/missing.png"}})
        .Write(dir.file("faulty.xml"));
    E2eReport(L"Sound").Band(L"reportbody", 24).Add(L"field", L"Item", 60, 0, 300, 20, {{L"field", L"item"}})
        .Write(dir.file("sound.xml"));
  }
  // The query returns item alone, so the Price field finds no column whatever the sales table
  // holds. Each run writes to the same out.pdf, and a file left by an earlier run in a test can
  // hide that a later one wrote none.
  HostRun Render(const std::string& definition, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"render", definition, "--data", "sales.db", "--query",
                                     "SELECT item FROM sales", "-o", "out.pdf"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunHost(args, dir.path());
  }

  TempDir dir;
};

TEST_F(ReportLog, ProblemsArePrintedOnEveryRunOncePerControl) {
  const HostRun run = Render("faulty.xml");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir.file("out.pdf")));
  // 47 records, yet each control says it once, naming the column or the file.
  EXPECT_EQ(Occurrences(run.err, "the query has no column \"price\""), 1u) << run.err;
  // Looks for the control's name as the definition spells it; the message above has the column in
  // small letters.
  EXPECT_EQ(Occurrences(run.err, "Price"), 1u) << run.err;
  EXPECT_EQ(Occurrences(run.err, "photos/missing.png"), 1u) << run.err;
  EXPECT_EQ(run.err.find("Print to PDF"), std::string::npos) << "information only with --log:\n" << run.err;

  // --log adds the information lines, but must not print the problem a second time.
  const HostRun logged = Render("faulty.xml", {"--log"});
  ASSERT_EQ(logged.status, 0) << logged.err;
  EXPECT_NE(logged.err.find("Print to PDF"), std::string::npos) << logged.err;
  EXPECT_EQ(Occurrences(logged.err, "the query has no column \"price\""), 1u) << logged.err;

  const HostRun sound = Render("sound.xml");
  ASSERT_EQ(sound.status, 0) << sound.err;
  // Without a problem and without --log, nothing at all may be printed, not even a heading.
  EXPECT_EQ(sound.err, "");
}

TEST_F(ReportLog, StrictFailsOnAProblemAndWritesNothing) {
  // The strict run goes first, while no out.pdf exists; after the sound run the check that none
  // was written would fail.
  const HostRun strict = Render("faulty.xml", {"--strict"});
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("--strict"), std::string::npos) << strict.err;
  EXPECT_NE(strict.err.find("the query has no column \"price\""), std::string::npos) << strict.err;
  EXPECT_TRUE(strict.out.empty()) << strict.out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.pdf")));

  const HostRun sound = Render("sound.xml", {"--strict"});
  EXPECT_EQ(sound.status, 0) << sound.err;
  EXPECT_TRUE(std::filesystem::exists(dir.file("out.pdf")));
}

// $E's word that it is slow is advice: printed, once, yet no reason for --strict to fail a
// report whose output is whole; a real problem beside it still fails the run.
TEST_F(ReportLog, AdviceIsPrintedButDoesNotFailStrict) {
  // Both reports share this expression, so the Price field is the only control that sets them
  // apart, and the only reason for the second to fail. It is evaluated for each record, yet the
  // advice may appear once.
  const Entries doubled = {{L"label", L"{JS}$E('length(item) * 2')"}};
  E2eReport(L"Advised").Band(L"reportbody", 24).Add(L"expression", L"Doubled", 60, 0, 300, 20, doubled)
      .Write(dir.file("advised.xml"));
  E2eReport(L"AdvisedFaulty").Band(L"reportbody", 24).Add(L"expression", L"Doubled", 60, 0, 300, 20, doubled)
      .Add(L"field", L"Price", 400, 0, 100, 20, {{L"field", L"price"}})
      .Write(dir.file("advised_faulty.xml"));
  const HostRun advised = Render("advised.xml", {"--strict"});
  EXPECT_EQ(advised.status, 0) << advised.err;
  EXPECT_TRUE(std::filesystem::exists(dir.file("out.pdf")));
  EXPECT_EQ(Occurrences(advised.err, "$E() is slow"), 1u) << advised.err;

  // The advised run has just written out.pdf; without removing it, the last check would find that
  // file.
  std::filesystem::remove(dir.file("out.pdf"));
  const HostRun faulty = Render("advised_faulty.xml", {"--strict"});
  EXPECT_EQ(faulty.status, 1) << faulty.err;
  EXPECT_NE(faulty.err.find("the query has no column \"price\""), std::string::npos) << faulty.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.pdf")));
}

// A report cut short by its page limit still exits with 0, so the log has to say so, once.
TEST(ReportPageLimit, StoppingAtTheLimitIsAWarning) {
  ZR_REQUIRE_TOOLS("pdfinfo");
  TempDir dir;
  // 300 records in bands 40 high fill more than three pages, which the run without a limit
  // confirms below.
  MakeDatabaseFromSql("CREATE TABLE numbers(n INTEGER);\n"
                      "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 300)\n"
                      "INSERT INTO numbers SELECT n FROM c;\n",
                      dir.file("numbers.db"));
  // Writes the definition anew with the given limit, then renders it to out.pdf, replacing the
  // result of the call before.
  const auto render = [&dir](const std::wstring& limit) {
    E2eReport(L"Numbers", {{L"max_pages", limit}}).Band(L"reportbody", 40)
        .Add(L"field", L"N", 60, 0, 300, 20, {{L"field", L"n"}})
        .Write(dir.file("numbers.xml"));
    return RunHost({"render", "numbers.xml", "--data", "numbers.db", "--query", "SELECT n FROM numbers ORDER BY n",
                    "-o", "out.pdf"},
                   dir.path());
  };
  // Reads whatever out.pdf holds at the moment of the call, so it has to be called after the
  // render it is meant for and before the next.
  const auto pages = [&dir] { return ReportField(CommandOutput("pdfinfo " + ShellQuote(dir.file("out.pdf").string())), "Pages:"); };

  // A limit of 0 means none: the report runs to its end and prints no warning.
  const HostRun whole = render(L"0");
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.err, "");
  // Guards the second half of the test: if the whole report had three pages or fewer, a limit of 3
  // would cut nothing.
  ASSERT_GT(std::stoi(pages()), 3);

  const HostRun cut = render(L"3");
  // Being cut short is no failure, so the status alone cannot tell this run from the whole one;
  // the page count and the message do.
  ASSERT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(pages(), "3");
  EXPECT_EQ(Occurrences(cut.err, "?"), 1u) << cut.err;
  EXPECT_NE(cut.err.find("stopped at page 3, the report's limit of 3 pages"), std::string::npos) << cut.err;
}

}  // namespace
}  // namespace zrtest
