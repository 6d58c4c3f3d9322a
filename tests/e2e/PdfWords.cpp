/*
 * Reads a PDF's words with their boxes by running pdftotext -bbox and matching its output line by
 * line, then answers questions about the layout from that list. PdfWords builds the list;
 * WordsAfter and OverlappingWords work on it alone and run no tool. OverlappingWords needs the
 * words of a page to stand together, as PdfWords leaves them.
 */
#include "PdfWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>

#include "support/ExternalTools.h"

namespace zrtest {

std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf, std::vector<double>* pageHeights) {
  static const std::regex kPage(R"re(<page width="[0-9.]+" height="([0-9.]+)">)re");
  static const std::regex kWord(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  int status = -1;
  const std::string html = CommandOutput("pdftotext -bbox " + ShellQuote(pdf.string()) + " -", &status);
  EXPECT_EQ(status, 0) << "pdftotext -bbox of " << pdf;
  std::vector<PdfWord> words;
  int page = 0;
  std::istringstream lines(html);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, kPage)) {
      // A page's tag comes before its words, so counting it first gives the words that follow
      // their 1-based page.
      ++page;
      if (pageHeights) pageHeights->push_back(std::stod(match[1]));
    } else if (std::regex_search(line, match, kWord)) {
      words.push_back({page, std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4]), match[5]});
    }
  }
  return words;
}

std::vector<std::vector<std::string>> WordsAfter(const std::vector<PdfWord>& words, const std::string& label, double span) {
  std::vector<std::vector<std::string>> lines;
  for (const PdfWord& head : words) {
    if (head.text != label) continue;
    // Keyed by the left edge, so the words come out from left to right whatever their order in the
    // list.
    std::map<double, std::string> rest;
    for (const PdfWord& word : words) {
      if (word.page == head.page && word.left > head.left && word.left < head.left + span &&
          std::abs(word.top - head.top) < 1) {
        rest[word.left] = word.text;
      }
    }
    // Added even when nothing stands beside the label, so the result has one entry per occurrence.
    lines.emplace_back();
    for (const auto& [left, text] : rest) lines.back().push_back(text);
  }
  return lines;
}

std::vector<std::string> OverlappingWords(const std::vector<PdfWord>& words) {
  constexpr double kSlack = 0.5;  // glyph boxes of neighbouring lines may touch
  std::vector<std::string> found;
  for (size_t i = 0; i < words.size(); ++i) {
    const PdfWord& a = words[i];
    for (size_t j = i + 1; j < words.size() && words[j].page == a.page; ++j) {
      const PdfWord& b = words[j];
      // With a.bottom 20.3 and b.top 20, 20 < 19.8 fails: a touch, no overlap.
      if (a.left < b.right - kSlack && b.left < a.right - kSlack && a.top < b.bottom - kSlack &&
          b.top < a.bottom - kSlack) {
        found.push_back("page " + std::to_string(a.page) + ": " + a.text + " over " + b.text);
      }
    }
  }
  return found;
}

}  // namespace zrtest
