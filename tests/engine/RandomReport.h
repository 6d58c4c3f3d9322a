#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/GenerationSupport.h"

namespace zrtest {

// What one seed chose for a grouped report over random order lines: the data's shape and
// the definition's bands, columns and flags. Hostile shapes mix in geometry at the edges of
// the number types (±2^31, huge, NaN, infinite) for positions, sizes, margins and paper.
struct RandomShape {
  uint32_t seed = 0;
  bool hostile = false;
  int levels = 1;           // group levels: g1, or g1 and g2
  bool pageHeader = false;
  bool pageFooter = true;   // "Page N of M"
  bool keepTogether = false;       // on the outer group
  bool keepTogetherInner = false;  // on the inner group of two
  bool keepBodyTogether = true;
  bool longTexts = false;   // body notes that grow the band over many lines
  bool canSplit = false;
  int columns = 1;
  int columnLayout = 0;
  int bodyHeight = 24;
  int pageHeight = 1188;
  uint32_t maxRecords = 0;  // 0: all
  bool printIf = false;     // the body prints only for rows marked shown, whole groups none
  std::vector<int> groupRows;  // rows of each outer group of one level; random when empty
  std::string Describe() const;
};

RandomShape ChooseShape(uint32_t seed, bool hostile);

// A random report: its rows in table `table` of a SQLite file, its definition, and the
// check of its layout against what SQLite computes over the same rows.
class RandomReport {
 public:
  RandomReport(const RandomShape& shape, const std::filesystem::path& database, const std::string& table);
  ~RandomReport();  // drops the table: a schema of thousands of tables slows every statement
  RandomReport(const RandomReport&) = delete;
  RandomReport& operator=(const RandomReport&) = delete;

  std::wstring Query() const;
  const std::wstring& Definition() const { return mDefinition; }

  // The first wrong value of the layout (records once and in order, group headers and
  // footers once per group, every summary, the page numbers, the notes line for line within
  // their pages' bodies, which end at `bodyBottoms`, page by page); empty when all are right.
  std::string Check(const std::vector<Placed>& layout, uint32_t pageCount, const std::vector<int>& bodyBottoms) const;
  // The same for the text of the PDF as pdftotext reads it (pages parted by form feeds):
  // the records in order and "Page N of M" on every page.
  std::string CheckText(const std::string& text, uint32_t pageCount) const;

 private:
  // The query's rows over the records the report generates; FROM and WHERE go in before
  // its GROUP BY or ORDER BY.
  std::vector<SqlRow> Rows(const std::string& sql) const;
  std::vector<std::wstring> ExpectedRecords() const;
  std::string CheckNotes(const std::vector<Placed>& layout, const std::vector<int>& bodyBottoms) const;
  std::string CheckSummaries(const std::vector<Placed>& layout, const std::wstring& prefix,
                             const std::vector<SqlRow>& expected) const;

  RandomShape mShape;
  std::filesystem::path mDatabase;
  std::string mTable;
  std::wstring mDefinition;
};

}  // namespace zrtest
