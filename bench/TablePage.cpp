// Pages per second of a table page (62 rows of 7 framed text cells) written as PDF through
// LPDF_DC, beside the same page written with plain cairo calls in the same run; the ratio is
// the cost of the drawing-context layer.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LT/draw/LPDF_DC.h"

namespace {

constexpr int kRows = 62, kColumns = 7;
constexpr int kLeft = 30, kTop = 40, kCellWidth = 76, kRowHeight = 12;
constexpr int kFontSize = 8;
constexpr int kPagesPerDocument = 10;

std::string CellText(int row, int column) {
  return "R" + std::to_string(row) + "C" + std::to_string(column) + " " + std::to_string(row * 1000 + column * 37) +
         ".50";
}

// The texts are made once, outside the timing, as a report holds its values.
struct Table {
  std::vector<std::string> utf8;
  std::vector<std::wstring> wide;
  Table() {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        utf8.push_back(CellText(r, c));
        wide.emplace_back(utf8.back().begin(), utf8.back().end());
      }
    }
  }
};

// Frames and labels as the label control draws them: a cell border, then the text left
// aligned and vertically centred in the cell.
void DrawWithContext(LT::I_LDC& dc, const Table& table) {
  dc.SetFont(LT::LFont(L"Arial", kFontSize, false, false));
  dc.SetPen(LT::LPen(LT::GetBlackColor(), 1, 0));
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const LT::LRect cell(kLeft + c * kCellWidth, kTop + r * kRowHeight, kCellWidth, kRowHeight);
      dc.DrawRect(cell);
      dc.DrawLabel(table.wide[r * kColumns + c], LT::LRect(cell.x + 2, cell.y, cell.width - 4, cell.height),
                   LT::I_LDC::kLeft | LT::I_LDC::kMiddle, 1.05f);
    }
  }
}

// The same page as a program would draw it with cairo alone.
void DrawWithCairo(cairo_t* cr, const Table& table) {
  cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const double lineHeight = fe.ascent + fe.descent;
  cairo_set_line_width(cr, 1);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const double x = kLeft + c * kCellWidth, y = kTop + r * kRowHeight;
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, x + 0.5, y + 0.5, kCellWidth - 1, kRowHeight - 1);
      cairo_stroke(cr);
      cairo_save(cr);
      cairo_rectangle(cr, x + 2, y, kCellWidth - 3, kRowHeight);
      cairo_clip(cr);
      cairo_move_to(cr, x + 2, y + (kRowHeight - lineHeight + 1) / 2 - fe.descent + fe.height);
      cairo_show_text(cr, table.utf8[r * kColumns + c].c_str());
      cairo_restore(cr);
    }
  }
}

size_t DocumentWithContext(const Table& table) {
  LT::LPDF_DC pdf(595, 842);
  for (int p = 0; p < kPagesPerDocument; ++p) {
    if (p) pdf.NewPage();
    DrawWithContext(pdf, table);
  }
  pdf.Finish();
  return pdf.Output().size();
}

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

size_t DocumentWithCairo(const Table& table) {
  std::vector<uint8_t> out;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Collect, &out, 595, 842);
  cairo_t* cr = cairo_create(surface);
  for (int p = 0; p < kPagesPerDocument; ++p) {
    if (p) cairo_show_page(cr);
    DrawWithCairo(cr, table);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return out.size();
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const Table table;
  DocumentWithContext(table);  // fonts and caches warm
  DocumentWithCairo(table);

  // Rounds alternate so both sides see the same machine load; the best round of each counts.
  double bestContext = 1e9, bestCairo = 1e9;
  size_t bytesContext = 0, bytesCairo = 0;
  for (int i = 0; i < rounds; ++i) {
    Clock::time_point t = Clock::now();
    bytesContext = DocumentWithContext(table);
    bestContext = std::min(bestContext, Seconds(Clock::now() - t));
    t = Clock::now();
    bytesCairo = DocumentWithCairo(table);
    bestCairo = std::min(bestCairo, Seconds(Clock::now() - t));
  }
  std::printf("table page: %d rows x %d cells, %d pages per document, best of %d rounds\n", kRows, kColumns,
              kPagesPerDocument, rounds);
  std::printf("LPDF_DC      %8.1f pages/s  (%zu bytes)\n", kPagesPerDocument / bestContext, bytesContext);
  std::printf("plain cairo  %8.1f pages/s  (%zu bytes)\n", kPagesPerDocument / bestCairo, bytesCairo);
  std::printf("ratio        %8.2f x plain cairo's time per page\n", bestContext / bestCairo);
  return 0;
}
