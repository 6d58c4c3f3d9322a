// Every PDF the program writes passes qpdf's check without a warning, also with what a page
// repeats: pictures, check boxes, a tiled watermark, SVG drawings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// A 4 by 4 red PNG and a small SVG, as pictures hold them.
const wchar_t* const kPng =
    L"iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGM4IScHRwzEcQCxYxBBO0tjggAAAABJRU5ErkJggg==";
const wchar_t* const kSvg =  // <svg ... viewBox="0 0 20 10"><rect .../><circle .../></svg>
    L"PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciIHZpZXdCb3g9IjAgMCAyMCAxMCI+PHJlY3Qgd2lkdGg9IjIwIiBo"
    L"ZWlnaHQ9IjEwIiBmaWxsPSIjMWY0ZTc5Ii8+PGNpcmNsZSBjeD0iMTAiIGN5PSI1IiByPSI0IiBmaWxsPSIjZmZjMDAwIi8+PC9zdmc+";
const wchar_t* const kWatermark =
    L"<properties><Enabled value=\"1\"/><Type value=\"0\"/><Text value=\"DRAFT\"/>"
    L"<Color value=\"FF0000\"/><Multiply value=\"1\"/><Rotate value=\"30\"/></properties>";

TEST(PdfValidity, APageOfRepeatedPicturesCheckBoxesWatermarkAndShapesPassesQpdf) {
  TempDir dir;
  MakeDatabaseFromSql("CREATE TABLE rows (n INTEGER, done INTEGER);\n"
                      "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 60)\n"
                      "INSERT INTO rows SELECT n, n % 2 FROM k;\n",
                      dir.file("rows.db"));
  E2eReport(L"Repeats", {{L"watermark", kWatermark}})
      .Band(L"reportbody", 22)
      .Add(L"field", L"Number", 40, 0, 80, 20, {{L"field", L"n"}})
      .Add(L"picture", L"Dot", 120, 0, 12, 20, {{L"picture", kPng}})
      .Add(L"picture", L"Drawing", 150, 0, 24, 20, {{L"picture", kSvg}})
      .Add(L"fieldbool", L"Done", 200, 0, 12, 20, {{L"field", L"done"}})
      .Add(L"shape", L"Arrow", 230, 0, 24, 20, {{L"back_color", L"1F4E79"}})
      .Write(dir.file("repeats.xml"));
  const HostRun run = RunHost({"render", "repeats.xml", "--data", "rows.db", "--query", "SELECT n, done FROM rows",
                               "-o", "repeats.pdf", "--strict"},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectValidPdf(dir.file("repeats.pdf"));
}

}  // namespace
}  // namespace zrtest
