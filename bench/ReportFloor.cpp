// The floor of the grouped-report benchmark (bench/report/run): the pages the engine draws for
// bench/report/grouped.xml, drawn cell by cell with plain cairo calls from records already in
// memory, with no data access and no layout beyond stacking fixed-height bands.
// Usage: bench_ReportFloor DATA.csv OUT.pdf
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The definition's geometry, in quarter millimetres, and its columns.
constexpr double kPoints = 72.0 / 25.4 / 4.0;
constexpr int kPageHeight = 1188, kTop = 40, kBottom = 1148;
// Band heights are the definition's gaps between strips.
constexpr int kPageHeader = 24, kGroupHeader = 24, kRow = 16, kGroupFooter = 24, kReportFooter = 24, kPageFooter = 24;
struct Column {
  int x, width;
  bool right;
};
constexpr Column kColumns[7] = {{60, 60, true},   {130, 120, false}, {260, 130, false}, {400, 70, true},
                                {480, 90, true},  {580, 100, true},  {690, 100, false}};
const char* const kTitles[7] = {"No.", "Item", "Category", "Qty", "Price", "Amount", "Region"};

using Record = std::vector<std::string>;  // id, item, category, quantity, price, amount, region

std::vector<Record> ReadCsv(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // the header
  std::vector<Record> records;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    if (fields.size() == 7) records.push_back({fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[0]});
  }
  return records;
}

// One band: a y offset on the page and what is drawn there.
enum class Kind { GroupHeader, Row, GroupFooter, ReportFooter };
struct Band {
  Kind kind;
  size_t record;  // the row's, or the group's last
  long long total;
};

void Cell(cairo_t* cr, const Column& c, int y, const std::string& text) {
  double x = c.x;
  if (c.right) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    x = c.x + c.width - 2 / kPoints - e.x_advance / kPoints;
  }
  cairo_move_to(cr, x * kPoints, (y + 12) * kPoints);
  cairo_show_text(cr, text.c_str());
}

void Font(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA.csv OUT.pdf\n", argv[0]);
    return 2;
  }
  const std::vector<Record> records = ReadCsv(argv[1]);
  // The bands in order, with their pages: a band goes on the next page when it does not fit
  // above the page footer.
  std::vector<std::vector<std::pair<int, Band>>> pages(1);
  int y = kTop + kPageHeader;
  const auto place = [&](int height, const Band& band) {
    if (y + height > kBottom - kPageFooter) {
      pages.emplace_back();
      y = kTop + kPageHeader;
    }
    pages.back().push_back({y, band});
    y += height;
  };
  long long group = 0, grand = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i == 0 || records[i][6] != records[i - 1][6]) place(kGroupHeader, {Kind::GroupHeader, i, 0});
    place(kRow, {Kind::Row, i, 0});
    group += std::stoll(records[i][5]);
    if (i + 1 == records.size() || records[i + 1][6] != records[i][6]) {
      place(kGroupFooter, {Kind::GroupFooter, i, group});
      grand += group;
      group = 0;
    }
  }
  place(kReportFooter, {Kind::ReportFooter, 0, grand});

  cairo_surface_t* surface = cairo_pdf_surface_create(argv[2], 840 * kPoints, kPageHeight * kPoints);
  cairo_t* cr = cairo_create(surface);
  for (size_t p = 0; p < pages.size(); ++p) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    Font(cr, 8, true);
    for (int c = 0; c < 7; ++c) Cell(cr, kColumns[c], kTop + 2, kTitles[c]);
    for (const auto& [top, band] : pages[p]) {  // offsets within bands as in the definition
      const Record& r = records.empty() ? Record(7) : records[band.record];
      switch (band.kind) {
        case Kind::GroupHeader:
          Font(cr, 10, true);
          Cell(cr, {60, 400, false}, top + 2, r[6]);
          break;
        case Kind::Row:
          Font(cr, 8, false);
          for (int c = 0; c < 7; ++c) Cell(cr, kColumns[c], top, r[c]);
          break;
        case Kind::GroupFooter:
          Font(cr, 8, true);
          Cell(cr, {130, 200, false}, top + 2, "Subtotal");
          Cell(cr, {580, 100, true}, top + 2, std::to_string(band.total));
          break;
        case Kind::ReportFooter:
          Font(cr, 9, true);
          Cell(cr, {60, 200, false}, top + 2, "Grand total");
          Cell(cr, {560, 120, true}, top + 2, std::to_string(band.total));
          break;
      }
    }
    Font(cr, 8, false);
    Cell(cr, {580, 200, true}, kBottom - kPageFooter + 2,
         "Page " + std::to_string(p + 1) + " of " + std::to_string(pages.size()));
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  std::printf("%zu pages\n", pages.size());
  return 0;
}
