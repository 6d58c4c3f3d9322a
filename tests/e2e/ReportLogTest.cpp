// The report log reaches the user: its problems on every run, the rest with --log, and with
// --strict a problem fails the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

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
  EXPECT_EQ(Occurrences(run.err, "Price"), 1u) << run.err;
  EXPECT_EQ(Occurrences(run.err, "photos/missing.png"), 1u) << run.err;
  EXPECT_EQ(run.err.find("Print to PDF"), std::string::npos) << "information only with --log:\n" << run.err;

  const HostRun logged = Render("faulty.xml", {"--log"});
  ASSERT_EQ(logged.status, 0) << logged.err;
  EXPECT_NE(logged.err.find("Print to PDF"), std::string::npos) << logged.err;
  EXPECT_EQ(Occurrences(logged.err, "the query has no column \"price\""), 1u) << logged.err;

  const HostRun sound = Render("sound.xml");
  ASSERT_EQ(sound.status, 0) << sound.err;
  EXPECT_EQ(sound.err, "");
}

TEST_F(ReportLog, StrictFailsOnAProblemAndWritesNothing) {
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

}  // namespace
}  // namespace zrtest
