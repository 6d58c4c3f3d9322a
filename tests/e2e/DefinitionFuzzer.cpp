/*
 * Turns a seed number and a base report definition into one fuzz case. One random generator,
 * seeded once, is passed by reference through the steps, so the order of draws is part of a case:
 * an added or removed draw shifts what follows it. Mutations edit the XML as plain text, finding
 * controls and values by string search rather than with a parser, and each works on the result of
 * the one before. After them come an occasional cut, then the query, then the output format, and
 * the changes made are written to the steps.
 */
#include "DefinitionFuzzer.h"

#include <random>
#include <string_view>

namespace zrtest {
namespace {

// Numbers at and past every limit a length, position, count or index may meet.
const char* const kHostileNumbers[] = {
    "0", "-1", "1", "2147483647", "-2147483648", "2147483648", "4294967295", "9223372036854775807",
    "-9223372036854775808", "99999999999999999999999", "1e308", "-1e308", "1e-308", "nan", "inf", "-0", "0.5",
    "2147483647;2147483647", "-2147483648;-2147483648", "0;0", "-1;-1", "1;2147483647", "2147483647;1", ";", ";;;",
    "1;2;3;4;5", "", " ", "0x7fffffff", "1,5", "-2147483647;2147483647",
};

// Texts a value may hold: macros, scripts, markup, schemes, nested trees, odd characters.
const char* const kHostileTexts[] = {
    "$F(item)", "$F(nothing)", "$(pagetotal)", "$(page)", "$(", "$F(", "$P(x)", "{JS}report.log(1)", "{SQL}1/0",
    "{SQL}", "<b>x</b>", "\"'<>&", "javascript:alert(1)", "data:text/html,x", "%URL_FIELD=item", "Arial, 2147483647",
    "Arial, -5, bold", "Arial#000#2147483647#0", "Arial#000#-1#0", "FFFFFFFFFF", "#", "-",
    "<properties><a value=\"1\"/></properties>", "<properties><Enabled value=\"1\"/><Text value=\"X\"/>"
    "<Font value=\"Arial#000#1#0\"/><Rotate value=\"45\"/></properties>",
    "<properties><field0 value=\"nothing\"/></properties>", "<properties>", "A4", "Letter", "Custom",
    "%FIELD=item", "%FILE=/etc/passwd", "<img src=\"/etc/passwd\" width=\"99999\" height=\"99999\">",
    "<table><tr><td colspan=\"999999\" rowspan=\"-1\" style=\"font-size:0;border:2147483647px dashed red\">x",
    "<ul><li><ul><li><ul><li><span style=\"display:inline-block;float:left\"><span style=\"display:inline-block\">",
};

// Byte sequences that are not UTF-8: lone continuation bytes, a cut sequence, an overlong
// form, an encoded surrogate, a code point past U+10FFFF.
const char* const kInvalidUtf8[] = {"\x80", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff\xfe",
                                    "\xe2\x82"};

const char* const kKinds[] = {
    "barcode", "break", "button", "chart", "circle", "columnfooter", "columnheader", "expression", "field", "fieldbool",
    "fieldpict", "form", "groupfooter", "groupheader", "html", "label", "line", "pagefooter", "pageheader", "panel",
    "picture", "rect", "report", "reportbody", "reportheader", "reportlabel", "reportfooter", "shape", "subreport",
    "summary", "table", "lastpagefooter", "unknownkind",
};

// Properties a mutation may add; scripts, sources and paths are left to their own tests.
const char* const kKeys[] = {
    "align_horizontal", "align_vertical", "back_color", "border_color", "border_radius", "border_size",
    "border_style", "can_grow", "evaluation_time", "font", "fore_color", "^border", "label", "lines_interval",
    "link", "name", "position", "print", "rotate", "scale", "size", "transparent", "wrap_text", "^level", "value",
    "auto_size", "bar_width", "checkmark", "column_spacing", "column_layout", "columns", "field", "format",
    "gutter_width", "^groups", "^cond", "^index", "keep_together", "margin_bottom", "margin_left", "margin_right",
    "margin_top", "max_pages", "max_records", "new_page", "paper", "pattern", "type", "watermark", "symbology",
    "split_type", "size_type", "position_type", "print_if", "^sort", "ignore_pagination", "independent",
    "two_sided", "page_space", "center_horizontal", "id", "attributes",
};

// Values of the data the query gives for a column.
const char* const kDataValues[] = {
    "CAST(X'C3FFFE80' AS TEXT)", "printf('%.*c', 20000, 'W')", "NULL", "1e308", "-9223372036854775808",
    "'javascript:alert(1)'", "hex(zeroblob(3000))", "''", "char(0)", "'a' || char(10, 13, 9) || 'b'",
    "9223372036854775807", "-0.0", "'$F(item)'", "'<script>x</script>'", "X'00FF'",
};

// The name and the file extension are kept apart because they differ for some formats: jpeg is
// written to jpg and script to txt.
struct Format {
  const char* name;
  const char* extension;
};
const Format kFormats[] = {{"pdf", "pdf"}, {"ps", "ps"},     {"svg", "svg"},   {"html", "html"}, {"png", "png"},
                           {"jpeg", "jpg"}, {"tiff", "tiff"}, {"bmp", "bmp"}, {"script", "txt"}};

template <class T, size_t N>
const T& Pick(std::mt19937_64& rng, const T (&items)[N]) {
  return items[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

// Escapes just what would end a double-quoted attribute or start markup in it; > and ' may stand
// there as they are. Values relies on this, since it takes the next raw double quote as the end of
// a value.
std::string EscapeAttribute(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

// A value's bytes as the attribute holds them (escaped where it is text).
std::string HostileValue(std::mt19937_64& rng) {
  // Two of the five draws give a number, one each a text, broken UTF-8 and a long run of W. Just
  // the texts need escaping: the numbers, the broken bytes and the run hold no quote, ampersand or
  // angle bracket.
  switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
    case 0:
    case 1: return Pick(rng, kHostileNumbers);
    case 2: return EscapeAttribute(Pick(rng, kHostileTexts));
    case 3: return std::string("x") + Pick(rng, kInvalidUtf8) + "y";
    default: return std::string(std::uniform_int_distribution<size_t>(1, 5000)(rng), 'W');
  }
}

// Where the element of the given name that starts at `at` ends (past its end tag), or npos.
size_t ElementEnd(const std::string& xml, size_t at) {
  // Takes all between < and > as the name, so it fits elements whose start tag has no attributes.
  // For <A></A> at 0 the name is A, the end tag starts at 3, and 3 + 1 + 3 gives 7, where the 3
  // added last covers </ and >.
  const size_t nameEnd = xml.find('>', at);
  if (nameEnd == std::string::npos) return std::string::npos;
  const std::string name = xml.substr(at + 1, nameEnd - at - 1);
  const size_t close = xml.find("</" + name + ">", nameEnd);
  return close == std::string::npos ? std::string::npos : close + name.size() + 3;
}

// The spans of the control elements directly inside <Controls>.
std::vector<std::pair<size_t, size_t>> Controls(const std::string& xml) {
  std::vector<std::pair<size_t, size_t>> spans;
  const size_t open = xml.find("<Controls>");
  if (open == std::string::npos) return spans;
  size_t at = xml.find('<', open + 10);
  while (at != std::string::npos && xml.compare(at, 11, "</Controls>") != 0) {
    // A comment has no end tag to look for, so it is stepped over; a control inside one is not
    // listed.
    if (xml.compare(at, 4, "<!--") == 0) {
      const size_t end = xml.find("-->", at);
      if (end == std::string::npos) break;
      at = xml.find('<', end + 3);
      continue;
    }
    const size_t end = ElementEnd(xml, at);
    if (end == std::string::npos) break;
    spans.emplace_back(at, end);
    at = xml.find('<', end);
  }
  return spans;
}

// The spans of the values of every `value="..."` attribute.
std::vector<std::pair<size_t, size_t>> Values(const std::string& xml) {
  std::vector<std::pair<size_t, size_t>> spans;
  const std::string mark = " value=\"";
  for (size_t at = xml.find(mark); at != std::string::npos; at = xml.find(mark, at + 1)) {
    const size_t from = at + mark.size();
    const size_t to = xml.find('"', from);
    if (to == std::string::npos) break;
    // An empty value gives a span whose two ends are equal, which callers must allow for.
    spans.emplace_back(from, to);
  }
  return spans;
}

// The caller's number keeps the element and its name apart from other controls added in the same
// case. Position and size start in a modest range, left under 840 and top under 400; the hostile
// values come from the extra properties, which may repeat a key.
std::string NewControl(std::mt19937_64& rng, int number) {
  const std::string kind = Pick(rng, kKinds);
  std::string xml = "<C9" + std::to_string(number) + "_Fuzz><Properties><name value=\"Fuzz" + std::to_string(number) +
                    "\"/><position value=\"" + std::to_string(rng() % 840) + ";" + std::to_string(rng() % 400) +
                    "\"/><size value=\"" + std::to_string(rng() % 400) + ";" + std::to_string(rng() % 60) + "\"/>";
  const int extra = std::uniform_int_distribution<int>(0, 4)(rng);
  for (int i = 0; i < extra; ++i) xml += "<" + std::string(Pick(rng, kKeys)) + " value=\"" + HostileValue(rng) + "\"/>";
  return xml + "</Properties><Type value=\"" + kind + "\"/></C9" + std::to_string(number) + "_Fuzz>";
}

// Makes one random change and records it in steps. The spans are searched afresh on each call,
// since an earlier change moves the offsets. When the document lacks what the drawn change needs,
// it returns with nothing changed and no step added.
void Mutate(std::mt19937_64& rng, std::string& xml, std::vector<std::string>& steps, int number) {
  const auto values = Values(xml);
  const auto controls = Controls(xml);
  switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
    case 0:
    case 1: {  // a value replaced
      if (values.empty()) return;
      const auto [from, to] = values[rng() % values.size()];
      const std::string value = HostileValue(rng);
      steps.push_back("value at " + std::to_string(from) + " := " + value.substr(0, 60));
      xml.replace(from, to - from, value);
      return;
    }
    case 2: {  // a property added to a control
      if (controls.empty()) return;
      const auto [from, to] = controls[rng() % controls.size()];
      const size_t at = xml.find("<Properties>", from);
      if (at == std::string::npos || at > to) return;
      const std::string key = Pick(rng, kKeys);
      const std::string value = HostileValue(rng);
      steps.push_back("property " + key + " = " + value.substr(0, 60));
      // 12 is the length of <Properties>, so the new property comes ahead of the control's own,
      // including one with the same key.
      xml.insert(at + 12, "<" + key + " value=\"" + value + "\"/>");
      return;
    }
    case 3: {  // a control added
      const size_t at = xml.find("</Controls>");
      if (at == std::string::npos) return;
      const std::string control = NewControl(rng, number);
      // Type is the control's last element, hence the search from the end; 13 is the length of the
      // text sought. After a short kind the 16 characters also hold some markup.
      steps.push_back("control " + control.substr(control.rfind("<Type value=\"") + 13, 16));
      xml.insert(at, control);
      return;
    }
    case 4: {  // a control removed
      if (controls.empty()) return;
      const auto [from, to] = controls[rng() % controls.size()];
      steps.push_back("removed " + xml.substr(from, xml.find('>', from) - from + 1));
      xml.erase(from, to - from);
      return;
    }
    case 5: {  // a control duplicated under a new name
      if (controls.empty()) return;
      const auto [from, to] = controls[rng() % controls.size()];
      std::string copy = xml.substr(from, to - from);
      const size_t nameEnd = copy.find('>');
      const std::string name = copy.substr(1, nameEnd - 1);
      const std::string renamed = name + "_Dup" + std::to_string(number);
      copy.replace(1, name.size(), renamed);
      // Counts from the end, where the old name is followed by just >, so the growth of the start
      // tag does not matter. With <A></A> and number 2 the copy is now <A_Dup2></A>, 12 long, and
      // 12 - 1 - 1 = 10 is where the last A stands. The name property inside stays as it was.
      copy.replace(copy.size() - name.size() - 1, name.size(), renamed);
      steps.push_back("duplicated " + name);
      xml.insert(to, copy);
      return;
    }
    default: {  // invalid UTF-8 in a value
      if (values.empty()) return;
      const auto [from, to] = values[rng() % values.size()];
      steps.push_back("invalid UTF-8 at " + std::to_string(from));
      // The remainder is taken only for a value that is not empty, as a remainder by zero is
      // undefined; an empty value gets the bytes at its start.
      xml.insert(from + (to > from ? rng() % (to - from) : 0), Pick(rng, kInvalidUtf8));
      return;
    }
  }
}

// Swaps at most one column for a hostile SQL expression; two of five draws swap none. The aliases
// stay, so fields bound to region, item and amount still find their columns.
std::string Query(std::mt19937_64& rng, std::vector<std::string>& steps) {
  std::string region = "region", item = "item", amount = "amount";
  switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
    case 0: region = Pick(rng, kDataValues); break;
    case 1: item = Pick(rng, kDataValues); break;
    case 2: amount = Pick(rng, kDataValues); break;
    default: break;
  }
  std::string query = "SELECT " + region + " AS region, " + item + " AS item, " + amount + " AS amount FROM sales";
  if (rng() % 8 == 0) query += " WHERE 0";
  steps.push_back("query " + query);
  return query;
}

}  // namespace

FuzzCase MakeFuzzCase(uint64_t seed, const std::string& base) {
  std::mt19937_64 rng(seed);
  FuzzCase c;
  c.definition = base;
  const int mutations = std::uniform_int_distribution<int>(1, 5)(rng);
  for (int i = 0; i < mutations; ++i) Mutate(rng, c.definition, c.steps, i);
  if (rng() % 16 == 0) {
    // The + 1 lets the cut fall anywhere from 0, an empty definition, to the full length, which
    // changes nothing. It comes after the mutations because they search for end tags that a cut
    // may remove.
    const size_t cut = rng() % (c.definition.size() + 1);
    c.steps.push_back("cut at " + std::to_string(cut));
    c.definition.resize(cut);
  }
  c.query = Query(rng, c.steps);
  const Format& format = Pick(rng, kFormats);
  c.format = format.name;
  c.extension = format.extension;
  c.steps.push_back(std::string("format ") + format.name);
  return c;
}

}  // namespace zrtest
