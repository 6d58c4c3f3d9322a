#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zrtest {

// A word pdftotext found: its 1-based page and its box from the page's top left, in points.
struct PdfWord {
  int page = 0;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  std::string text;
};

// The words of every page as pdftotext -bbox reads them, in its reading order; the pages'
// heights go to `pageHeights` when given.
std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf, std::vector<double>* pageHeights = nullptr);
// For each word `label`, the words after it on its line up to `span` points to its right, from
// left to right: the values shown beside a label.
std::vector<std::vector<std::string>> WordsAfter(const std::vector<PdfWord>& words, const std::string& label, double span);
// Pairs of words of one page whose boxes cover each other by more than half a point, as
// "page P: a over b" lines: texts drawn over each other.
std::vector<std::string> OverlappingWords(const std::vector<PdfWord>& words);

}  // namespace zrtest
