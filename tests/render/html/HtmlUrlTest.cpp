/*
 * Holds MakeURL and DirectoryOfURL to tables of exact results. The joining is work on text alone:
 * "../a.png" stays in the address with its dots.
 */
#include <gtest/gtest.h>

#include "render/html/HtmlUrl.h"

namespace {

// A leading slash goes back to the host when the base has a scheme and is kept as it is on a plain
// path. A surrounding pair of quotes is removed, a lone quote is not.
TEST(HtmlUrl, ResolvesAgainstTheBase) {
  const struct {
    const char* source;
    const char* base;
    const char* resolved;
  } cases[] = {
      {"//host/a.png", "s://h/docs", "host/a.png"},
      {"data:image/png;base64,AAAA", "s://h/docs", "data:image/png;base64,AAAA"},
      {"a.png", "s://h/docs", "s://h/docs/a.png"},
      {"a.png", "s://h/docs/", "s://h/docs/a.png"},
      {"/a.png", "s://h/docs", "s://h/a.png"},
      {"/a.png", "s://h", "s://h/a.png"},
      {"./a.png", "s://h/docs", "s://h/docs/a.png"},
      {"../a.png", "s://h/docs", "s://h/docs/../a.png"},
      {"a.png", "", "a.png"},
      {"\"a.png\"", "s://h/docs", "s://h/docs/a.png"},
      {"\"", "s://h/docs", "s://h/docs/\""},
      {"http://x/y.png", "/t", "http://x/y.png"},
      {"b.png", "/t/r", "/t/r/b.png"},
      {"/etc/passwd", "/t/r", "/etc/passwd"},
  };
  for (const auto& c : cases) EXPECT_EQ(zhtml::MakeURL(c.source, c.base), c.resolved) << c.source << " on " << c.base;
  EXPECT_EQ(zhtml::MakeURL(nullptr, "s://h"), "");
}

// Cuts at the last slash, but not at those of "://"; without a slash to cut at, the location comes
// back whole.
TEST(HtmlUrl, DirectoryOfALocation) {
  const struct {
    const char* url;
    const char* directory;
  } cases[] = {
      {"C:/reports/page.html", "C:/reports"}, {"/r/page.html", "/r"},       {"s://host", "s://host"},
      {"s://host/a/b.html", "s://host/a"},    {"page.html", "page.html"},   {"", ""},
      {"http://host/", "http://host"},
  };
  for (const auto& c : cases) EXPECT_EQ(zhtml::DirectoryOfURL(c.url), c.directory) << c.url;
}

}  // namespace
