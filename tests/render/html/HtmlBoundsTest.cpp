#include <gtest/gtest.h>

#include <string>

#include "render/html/HtmlBounds.h"

namespace {

std::string Times(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

TEST(HtmlBounds, RefusesOnlyWhatTheLayoutCannotTake) {
  const struct {
    std::string html;
    const wchar_t* problem;  // a part of the reason; empty: within the bounds
  } cases[] = {
      {"<ul><li>a<li>b</ul><p>x<p>y", L""},
      {Times("<p>paragraph", 3000), L""},                          // each closes the last
      {Times("<div>", 190) + "x", L""},
      {Times("<div>", 201) + "x", L"nested deeper"},
      {Times("<ul><li>", 110), L"nested deeper"},                  // a list inside an item keeps it open
      {Times("<div><p>", 110), L"nested deeper"},                  // a new paragraph closes none outside the div
      {"<table>" + Times("<tr><td>a<td><b>b", 300) + "</table>", L""},
      {Times("<table><tr><td>", 70), L"nested deeper"},
      {"<!--" + Times("<div>", 300) + "--><script>" + Times("<div>", 300) + "</script>ok", L""},
      {Times("<b class=x>", 150) + Times("<p>x", 400), L"elements"},  // the parser copies open formatting
      {Times("<i>x</i>", 20000), L""},
      {"<table>" + Times("<tr>", 400) + Times("<td>", 300) + "</table>", L"cells"},
      {"<table>" + Times("<tr><td>a<td>b", 2000) + "</table>", L""},
      {std::string(zhtml::HtmlBounds::kMaxBytes + 1, 'x'), L"larger"},
  };
  for (const auto& c : cases) {
    const std::wstring problem = zhtml::CheckHtmlBounds(c.html);
    if (*c.problem) {
      EXPECT_NE(problem.find(c.problem), std::wstring::npos) << c.html.substr(0, 60);
    } else {
      EXPECT_EQ(problem, L"") << c.html.substr(0, 60);
    }
  }
}

}  // namespace
