// Page generation over random grouped data, checked against SQLite over the same rows.
// ZR_GENERATION_SEEDS sets how many seeds a run takes (`make generation-check` takes thousands).
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "engine/PageSpill.h"
#include "engine/RandomReport.h"
#include "engine/Report.h"
#include "engine/ReportPage.h"
#include "include/zreport/PrintTargets.h"
#include "support/ExternalTools.h"

namespace {

using namespace zrtest;

class GenerationRandom : public testing::Test {
 protected:
  GenerationRandom() : database(dir.file("random.db")) {
    RunSql(database, "CREATE TABLE unused(x);");
    source = fbl::zsql::Create_DataSource_zSQLite_local(database.wstring());
  }

  // Where each page's body ends, above its footers.
  static std::vector<int> BodyBottoms(const ReportPtr& report) {
    std::vector<int> bottoms;
    for (const ZPageRef& page : Engine(report).RootGen().pages) {
      bottoms.push_back(page->height - page->marginBottom - page->body.footerReserve);
    }
    return bottoms;
  }

  // A report for the shape over rows of a table of its own.
  std::pair<std::unique_ptr<RandomReport>, ReportPtr> Make(const RandomShape& shape) {
    auto random = std::make_unique<RandomReport>(shape, database, "lines" + std::to_string(++tables));
    ReportPtr report = MakeReport(Select(*source, random->Query()), random->Definition());
    return {std::move(random), report};
  }

  // The first wrong value of a seed, with what the seed chose; empty when all is right.
  std::string Run(const RandomShape& shape) {
    auto [random, report] = Make(shape);
    const uint32_t pages = report->get_PageCount();
    const std::string wrong = random->Check(Layout(report), pages, BodyBottoms(report));
    return wrong.empty() ? wrong : shape.Describe() + "\n  " + wrong;
  }

  TempDir dir;
  std::filesystem::path database;
  fbl::smart_ptr<fbl::zsql::I_DataSource> source;
  int tables = 0;
};

// The shape the wrong subtotals were first seen with: a group of 40 rows over a page break,
// then one of 15. Body heights from 22 to 61 bring a footer to the foot of a page in some,
// which then goes on the next page.
TEST_F(GenerationRandom, SubtotalsAfterGroupsThatCrossPages) {
  for (const int levels : {1, 2}) {
    for (int height = 22; height < 62; ++height) {
      RandomShape shape;
      shape.seed = static_cast<uint32_t>(height);
      shape.levels = levels;
      shape.bodyHeight = height;
      shape.groupRows = {40, 15, 45, 3, 30, 12};
      const std::string wrong = Run(shape);
      EXPECT_EQ(wrong, "");
      if (!wrong.empty()) return;
    }
  }
}

// Every record once and in order, every group once, every summary as SQLite computes it,
// and the page numbers, over a few hundred shapes of data and definition.
TEST_F(GenerationRandom, LayoutMatchesSqlite) {
  int failures = 0;
  const uint32_t seeds = GenerationSeeds(300);
  for (uint32_t seed = 1; seed <= seeds && failures < 3; ++seed) {
    const std::string wrong = Run(ChooseShape(seed, false));
    if (!wrong.empty()) {
      ADD_FAILURE() << wrong;
      ++failures;
    }
  }
}

// What a reader sees: the PDF's text has the records in order and the page numbers.
TEST_F(GenerationRandom, PdfTextMatchesSqlite) {
  ASSERT_TRUE(HasTool("pdftotext")) << "pdftotext (poppler-utils) is missing";
  int checked = 0;
  for (uint32_t seed = 1; checked < 4; ++seed) {
    const RandomShape shape = ChooseShape(seed, false);
    if (shape.columns != 1 || shape.longTexts) continue;  // one reading order
    ++checked;
    auto [random, report] = Make(shape);
    const uint32_t pages = report->get_PageCount();
    const std::filesystem::path pdf = dir.file("r" + std::to_string(seed) + ".pdf");
    report->PrintToDisk(fbl::CreateDiskLocation(pdf.c_str()), fbl::zsql::kToPDF, 1, 0);
    int status = -1;
    const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(pdf.string()) + " -", &status);
    ASSERT_EQ(status, 0) << shape.Describe();
    EXPECT_EQ(random->CheckText(text, pages), "") << shape.Describe();
  }
}

// Geometry at the edges of the number types ends in pages or a logged refusal, never in a
// crash; under the sanitizers a roll-back that frees what is in use or an overflow fails it.
TEST_F(GenerationRandom, HostileGeometryIsSurvived) {
  const uint32_t seeds = GenerationSeeds(300) / 6;
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    const RandomShape shape = ChooseShape(seed, true);
    SCOPED_TRACE(shape.Describe());
    auto [random, report] = Make(shape);
    EXPECT_LE(report->get_PageCount(), 60u);
    Layout(report);
  }
}

// Finished pages moved to the temporary file from the first on (a budget of 0) come back
// for output as they were placed: the same layout, checked against SQLite, and the same PDF
// text as with every page kept as objects; hostile geometry with its roll-backs survives it.
class KeptPagesMemoryScope {
 public:
  explicit KeptPagesMemoryScope(uint64_t bytes) : mBefore(KeptPagesMemory()) { fbl::zsql::ZReport_SetKeptPagesMemory(bytes); }
  ~KeptPagesMemoryScope() { fbl::zsql::ZReport_SetKeptPagesMemory(mBefore); }

 private:
  uint64_t mBefore;
};

TEST_F(GenerationRandom, SpilledPagesComeBackAsPlaced) {
  ASSERT_TRUE(HasTool("pdftotext")) << "pdftotext (poppler-utils) is missing";
  const auto render = [this](const RandomShape& shape, uint64_t budget, const std::string& pdfName) {
    const KeptPagesMemoryScope scope(budget);
    auto [random, report] = Make(shape);
    const uint32_t pages = report->get_PageCount();
    const std::vector<Placed> layout = Layout(report);
    std::string text;
    if (!pdfName.empty()) {
      const std::filesystem::path pdf = dir.file(pdfName);
      report->PrintToDisk(fbl::CreateDiskLocation(pdf.c_str()), fbl::zsql::kToPDF, 1, 0);
      text = CommandOutput("pdftotext -layout " + ShellQuote(pdf.string()) + " -");
    }
    return std::make_tuple(random->Check(layout, pages, BodyBottoms(report)), layout, text);
  };
  int spilledPages = 0;
  for (uint32_t seed = 1; seed <= GenerationSeeds(300) / 6; ++seed) {
    const RandomShape shape = ChooseShape(seed, false);
    SCOPED_TRACE(shape.Describe());
    const bool withPdf = seed % 10 == 1;
    const auto [wrong, spilled, spilledText] = render(shape, 0, withPdf ? "spilled.pdf" : "");
    const auto [unused, kept, keptText] = render(shape, UINT64_MAX, withPdf ? "kept.pdf" : "");
    EXPECT_EQ(wrong, "");
    ASSERT_EQ(spilled.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      const Placed& a = spilled[i];
      const Placed& b = kept[i];
      ASSERT_TRUE(a.page == b.page && a.name == b.name && a.x == b.x && a.y == b.y && a.height == b.height &&
                  a.text == b.text)
          << "item " << i << " of page " << b.page << ": " << LT::ToUtf8String(a.name + L" " + a.text) << " vs "
          << LT::ToUtf8String(b.name + L" " + b.text);
    }
    EXPECT_EQ(spilledText, keptText);
    if (!kept.empty()) spilledPages += kept.back().page - 1;
  }
  EXPECT_GT(spilledPages, 50) << "the seeds must make pages to move";

  const KeptPagesMemoryScope scope(0);
  for (uint32_t seed = 1; seed <= GenerationSeeds(300) / 10; ++seed) {
    const RandomShape shape = ChooseShape(seed, true);
    SCOPED_TRACE(shape.Describe());
    auto [random, report] = Make(shape);
    EXPECT_LE(report->get_PageCount(), 60u);
    Layout(report);
  }
}

}  // namespace
