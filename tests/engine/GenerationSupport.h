#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "LT/text/Utf8.h"
#include "LT/tree/LContainer.h"
#include "engine/LayoutDump.h"
#include "include/zreport/DataSourceFactories.h"
#include "support/Reports.h"
#include "support/SalesDatabase.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {

// How many seeds a seeded generation check takes: ZR_GENERATION_SEEDS when set (`make
// generation-check` sets thousands), else the fallback.
inline uint32_t GenerationSeeds(uint32_t fallback) {
  const char* text = std::getenv("ZR_GENERATION_SEEDS");
  const long count = text ? std::strtol(text, nullptr, 10) : 0;
  return count > 0 ? static_cast<uint32_t>(count) : fallback;
}

// The tables of the page generation tests in a SQLite file of their own.
class GenerationData {
 public:
  GenerationData() {
    const std::filesystem::path file = mDir.file("generation.db");
    RunSql(file, ReadFile(std::filesystem::path(ZR_TEST_FIXTURES) / "engine" / "generation" / "generation.sql"));
    source = fbl::zsql::Create_DataSource_zSQLite_local(file.wstring());
  }

  // A report over the query's cursor.
  ReportPtr Report(const std::wstring& query, std::wstring definition) const {
    return MakeReport(Select(*source, query), std::move(definition));
  }

  std::filesystem::path file() const { return mDir.file("generation.db"); }

  fbl::smart_ptr<fbl::zsql::I_DataSource> source;

 private:
  TempDir mDir;
};

// A definition of the fixture folder with some values set or replaced: paths of the tree,
// such as "/Controls/C01_Sales/Properties/max_pages".
inline std::wstring Fixture(const std::string& name, const std::vector<std::pair<std::wstring, std::wstring>>& changes = {}) {
  const std::string bytes = ReadFile(std::filesystem::path(ZR_TEST_FIXTURES) / "engine" / "generation" / name);
  if (changes.empty()) return LT::FromUtf8(bytes);
  LT::LContainer tree;
  static_cast<void>(tree.LoadXml(LT::FromUtf8(bytes)));
  for (const auto& [path, value] : changes) tree.SetValue(path, value);
  std::wstring xml;
  static_cast<void>(tree.SaveXml(xml));
  return xml;
}

// One line of the layout dump.
struct Placed {
  int page = 0;
  std::wstring band;
  std::wstring name;
  int x = 0;
  int y = 0;
  int height = 0;
  std::wstring text;
};

inline std::vector<Placed> Layout(const ReportPtr& report) {
  std::vector<Placed> lines;
  const std::wstring dump = DumpLayout(Engine(report));
  size_t start = 0;
  while (start < dump.size()) {
    const size_t end = dump.find(L'\n', start);
    const std::wstring line = dump.substr(start, end - start);
    start = end == std::wstring::npos ? dump.size() : end + 1;
    std::vector<std::wstring> fields;
    size_t from = 0;
    for (size_t tab = line.find(L'\t'); tab != std::wstring::npos; tab = line.find(L'\t', from)) {
      fields.push_back(line.substr(from, tab - from));
      from = tab + 1;
    }
    fields.push_back(line.substr(from));
    if (fields.size() != 7) continue;
    lines.push_back({std::stoi(fields[0]), fields[1], fields[2], std::stoi(fields[3]), std::stoi(fields[4]),
                     std::stoi(fields[5]), fields[6]});
  }
  return lines;
}

// The texts a control shows, page by page in order.
inline std::vector<std::wstring> TextsOf(const std::vector<Placed>& lines, const std::wstring& name) {
  std::vector<std::wstring> texts;
  for (const Placed& line : lines) {
    if (line.name == name) texts.push_back(line.text);
  }
  return texts;
}

inline std::vector<std::wstring> TextsOnPage(const std::vector<Placed>& lines, const std::wstring& name, int page) {
  std::vector<std::wstring> texts;
  for (const Placed& line : lines) {
    if (line.name == name && line.page == page) texts.push_back(line.text);
  }
  return texts;
}

}  // namespace zrtest
