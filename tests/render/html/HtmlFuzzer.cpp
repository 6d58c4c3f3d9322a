/*
 * Turns a seed into one hostile HTML text. One random engine, owned by Builder, is passed by
 * reference through the helpers, so each draw moves the state for the next: adding, dropping or
 * reordering a draw, or an entry in a table, can change the text that a seed gives. Make settles
 * the kind of text; for tag soup Content writes words and elements into one growing string and
 * calls itself for what is inside an element.
 */
#include "HtmlFuzzer.h"

#include <random>
#include <vector>

#include "LT/image/LBitmap.h"
#include "LT/text/Utf8.h"

namespace zrtest {
namespace {

const char* const kTags[] = {"div", "p",  "span", "b",     "i",    "u",       "a",     "h1",    "h2",  "h6",
                             "ul",  "ol", "li",   "table", "tr",   "td",      "th",    "thead", "tbody", "img",
                             "br",  "hr", "pre",  "code",  "font", "center",  "sub",   "sup",   "small", "big",
                             "mark", "dl", "dt",  "dd",    "caption", "col", "style", "script", "blockquote", "x-y"};

const char* const kProperties[] = {
    "width", "height", "margin", "padding", "border", "border-width", "border-radius", "border-style",
    "font-size", "font-family", "line-height", "color", "background", "background-color", "background-image",
    "background-repeat", "background-size", "background-position", "position", "float", "display",
    "list-style-type", "list-style-image", "text-transform", "text-decoration", "white-space", "overflow",
    "vertical-align", "text-indent", "left", "top", "clear", "border-spacing", "border-collapse", "min-width",
    "max-width", "letter-spacing", "text-align"};

const char* const kValues[] = {
    "0", "-1", "1px", "2147483647px", "-2147483648px", "99999999999px", "1e9px", "1.5em", "300%", "-50%",
    "NaN", "auto", "inherit", "none", "solid", "dashed", "dotted", "double", "hidden", "inset", "block",
    "inline-block", "table", "table-cell", "list-item", "absolute", "relative", "fixed", "left", "right",
    "both", "disc", "circle", "square", "decimal", "upper-roman", "capitalize", "uppercase", "underline",
    "line-through", "pre", "nowrap", "#f00", "rgba(0,0,255,0)", "red blue", "1px solid #00f",
    "3px dashed red", "url(data:image/png;base64,AAAA)", "url(x.png)", "url(/etc/passwd)", "repeat-x",
    "no-repeat", "10px 10px", "\xff\xfe", "'Liberation Serif'", "monospace", "\"\xc3\x28\"", "1000000em",
    "0.0001px", "calc(1px+)", ";;;", "}", "!important"};

const char* const kWords[] = {"alpha", "beta", "\xc3\xa9t\xc3\xa9", "&amp;", "&#0;", "&#xD800;", "&nbsp;",
                              "\xff", "\xe2\x82", "\xf0\x9f\x98\x80", "x", "a-very-long-word-without-any-break-at-all",
                              " ", "\t", "\n", "&lt;", "&#x10FFFF;", "\xd8\xa7\xd9\x84"};

template <class T, size_t N>
const T& Pick(std::mt19937_64& rng, const T (&items)[N]) {
  // Both bounds are inclusive, hence N - 1; N comes from the array's type, so a table can grow
  // without a count to keep in step.
  return items[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

// Draws 0 to n - 1, so n has to be at least 1. As a condition, Below(rng, 2) is true half the time
// and Below(rng, 5) four times in five.
int Below(std::mt19937_64& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

std::string PictureAddress(std::mt19937_64& rng) {
  // Encoded on the first call and kept. It draws nothing from rng, so a seed gives the same text
  // whether or not it makes that first call.
  static const std::string png = [] {
    LT::LBitmap picture(3, 2, true);
    std::wstring base64;
    picture.ToBase64PNG(base64);
    return "data:image/png;base64," + LT::ToUtf8String(base64);
  }();
  const char* const others[] = {"data:image/png;base64,!!!!", "data:,x", "data:", "x.png", "/etc/passwd",
                                "file:///etc/passwd", "//x/y.png", "http://127.0.0.1:9/p.png", "\"", "",
                                "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/%3E"};
  return Below(rng, 3) == 0 ? png : Pick(rng, others);
}

std::string Style(std::mt19937_64& rng) {
  std::string style;
  // Runs down to n == 0 inclusive: one to five declarations.
  for (int n = Below(rng, 5); n >= 0; --n) style += std::string(Pick(rng, kProperties)) + ":" + Pick(rng, kValues) + ";";
  return style;
}

std::string Attributes(std::mt19937_64& rng, const std::string& tag) {
  std::string a;
  // A value that itself holds a double quote ends the attribute early, which adds to the soup.
  if (Below(rng, 2)) a += " style=\"" + Style(rng) + "\"";
  if (tag == "td" || tag == "th") {
    const char* const spans[] = {"2", "0", "-3", "100", "1000000", "99999999999999999999", "x"};
    if (Below(rng, 2)) a += std::string(" colspan=") + Pick(rng, spans);
    if (Below(rng, 2)) a += std::string(" rowspan=") + Pick(rng, spans);
  }
  if (tag == "img") {
    a += " src=\"" + PictureAddress(rng) + "\"";
    const char* const sizes[] = {"0", "1", "40", "100000", "-5", "99999999999"};
    if (Below(rng, 2)) a += std::string(" width=") + Pick(rng, sizes);
    if (Below(rng, 2)) a += std::string(" height=") + Pick(rng, sizes);
  }
  if (tag == "table" && Below(rng, 2)) a += " border=\"1\"";
  if (tag == "font" && Below(rng, 2)) a += " face=\"\xff\" size=\"99\"";
  return a;
}

class Builder {
 public:
  explicit Builder(uint64_t seed) : mRng(seed) {}

  std::string Make() {
    // Of the 12 draws, one gives random bytes, one deep nesting and ten tag soup.
    switch (Below(mRng, 12)) {
      case 0: return RandomBytes();
      case 1: return Nested(180 + Below(mRng, 60));
      default: break;
    }
    std::string html;
    if (Below(mRng, 4) == 0) html += "<style>" + std::string(Pick(mRng, kTags)) + "{" + Style(mRng) + "}</style>";
    Content(html, 0);
    // The + 1 makes the full length possible too, so the cut keeps anything from nothing to all.
    // It counts bytes and can fall inside a tag or a character.
    if (Below(mRng, 6) == 0) html.resize(static_cast<size_t>(Below(mRng, static_cast<int>(html.size()) + 1)));
    return html;
  }

 private:
  void Content(std::string& html, int depth) {
    // One to six items at depths 0 to 2, one to three deeper. The size is checked before an item,
    // so the text can run somewhat past 5000 while the open calls finish.
    for (int n = Below(mRng, depth < 3 ? 6 : 3); n >= 0 && html.size() < 5000; --n) {
      // Past depth 12 only words are written, which ends the recursion.
      if (depth > 12 || Below(mRng, 3) == 0) {
        html += Pick(mRng, kWords);
        html += ' ';
        continue;
      }
      const std::string tag = Pick(mRng, kTags);
      html += "<" + tag + Attributes(mRng, tag) + ">";
      Content(html, depth + 1);
      if (Below(mRng, 5)) html += "</" + tag + ">";
    }
  }

  // Nesting around the bound, of elements that cost the layout most.
  std::string Nested(int depth) {
    const char* const opens[] = {"<div>", "<table><tr><td>", "<span style=\"display:inline-block\">",
                                 "<div style=\"float:left\">", "<b>", "<li>", "<ul>"};
    std::string html;
    // No end tags follow, and one entry can open three elements, so the real nesting may be deeper
    // than depth.
    for (int i = 0; i < depth; ++i) html += Pick(mRng, opens);
    return html + "deep";
  }

  std::string RandomBytes() {
    std::string bytes(static_cast<size_t>(Below(mRng, 400)), '\0');
    const char alphabet[] = "<>/=\"' abcdefghijklmnopqrstuvwxyz&#;:\xff\xc3\x80-";
    // sizeof counts the closing zero of the literal; the - 1 keeps it out of the draw.
    for (char& c : bytes) c = alphabet[Below(mRng, sizeof alphabet - 1)];
    return bytes;
  }

  std::mt19937_64 mRng;
};

}  // namespace

std::string MakeFuzzHtml(uint64_t seed) { return Builder(seed).Make(); }

}  // namespace zrtest
