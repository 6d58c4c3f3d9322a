/*
 * Turns option text into a map of names and values, then checks that map and rewrites it as CUPS
 * job options. ParsePrintOptions only splits and trims, so a bad value passes it and is caught in
 * CreatePrinterDevMode. The latter compares names exactly and relies on the lower case the parser
 * gives them. The first refused option ends the work with an error and no map.
 */
#include "platform/print/PrintOptions.h"

#include <algorithm>
#include <cctype>

namespace fbl {
namespace {

// Trimming '\r' lets text with "\r\n" line ends parse like text with "\n", at which the entries
// are split.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Empty text fails, so the checks built on this refuse empty values too. The parameter type turns
// each char unsigned, as the cctype functions need for bytes from 0x80 up.
bool AllOf(const std::string& text, bool (*allowed)(unsigned char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [allowed](char c) { return allowed(c); });
}

bool IsDigit(unsigned char c) { return std::isdigit(c) != 0; }
bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.'; }
// Refuses control characters but lets the bytes of UTF-8 text through.
bool IsPlainChar(unsigned char c) { return c >= 0x20 && c != 0x7f; }

// 1 to 9999, as CUPS takes copies.
bool IsCopies(const std::string& value) {
  // The length limit comes before std::stoi, which then cannot overflow. "0005" passes; "0" and
  // "10000" do not.
  if (!AllOf(value, IsDigit) || value.size() > 4) return false;
  return std::stoi(value) >= 1;
}

// Ranges "N" or "N-M" (N <= M, from 1) joined by commas.
bool IsPageRanges(const std::string& value) {
  size_t at = 0;
  // The test is <= so that an empty last range is still examined: "1-3," leaves at equal to the
  // size, 4, and the empty range is refused.
  while (at <= value.size()) {
    const size_t comma = std::min(value.find(',', at), value.size());
    const std::string range = value.substr(at, comma - at);
    const size_t dash = range.find('-');
    // "5" is read as 5 to 5, while "1-2-3" leaves "2-3" as the end and is refused for its dash.
    const std::string from = range.substr(0, dash), to = dash == std::string::npos ? from : range.substr(dash + 1);
    // Nine digits fit even a 32-bit long, so std::stol below cannot throw.
    if (!AllOf(from, IsDigit) || !AllOf(to, IsDigit) || from.size() > 9 || to.size() > 9) return false;
    if (std::stol(from) < 1 || std::stol(from) > std::stol(to)) return false;
    at = comma + 1;
  }
  return true;
}

std::optional<std::string> Sides(const std::string& value) {
  const std::string v = Lower(value);
  if (v == "none" || v == "no" || v == "off" || v == "one-sided") return "one-sided";
  if (v == "long" || v == "yes" || v == "on" || v == "two-sided-long-edge") return "two-sided-long-edge";
  if (v == "short" || v == "two-sided-short-edge") return "two-sided-short-edge";
  return std::nullopt;
}

std::optional<std::string> Orientation(const std::string& value) {
  const std::string v = Lower(value);
  if (v == "portrait") return "3";
  if (v == "landscape") return "4";
  return std::nullopt;
}

}  // namespace

PrintOptionMap ParsePrintOptions(const std::string& text) {
  PrintOptionMap options;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find_first_of(";\n", at), text.size());
    const std::string entry = text.substr(at, end - at);
    at = end + 1;
    const size_t equals = entry.find('=');
    const std::string name = Lower(Trim(entry.substr(0, equals)));
    if (name.empty()) continue;
    // Only the first '=' splits, so "a=b=c" gives "a" the value "b=c".
    options[name] = equals == std::string::npos ? std::string() : Trim(entry.substr(equals + 1));
  }
  return options;
}

std::optional<PrintOptionMap> CreatePrinterDevMode(const std::string& printer, const PrintOptionMap& options,
                                                   std::string& error) {
  error.clear();
  PrintOptionMap job;
  auto refuse = [&](const std::string& name, const std::string& value) {
    error = "the option \"" + name + "\" cannot be \"" + value + "\" for the printer \"" + printer + "\"";
    return std::nullopt;
  };
  // The map is walked in name order, so when two names share an attribute the later one wins:
  // "pages" over "page-ranges", "sides" over "duplex", "orientation-requested" over "orientation".
  for (const auto& [name, value] : options) {
    // Skipped before any check, so no value of these two is refused.
    if (name == "scaling" || name == "reverse") continue;
    if (name == "copies") {
      if (!IsCopies(value)) return refuse(name, value);
      job["copies"] = value;
    } else if (name == "pages" || name == "page-ranges") {
      if (!IsPageRanges(value)) return refuse(name, value);
      job["page-ranges"] = value;
    } else if (name == "duplex" || name == "sides") {
      const auto sides = Sides(value);
      if (!sides) return refuse(name, value);
      job["sides"] = *sides;
    } else if (name == "media") {
      if (!AllOf(value, IsNameChar)) return refuse(name, value);
      job["media"] = value;
    } else if (name == "orientation" || name == "orientation-requested") {
      const auto orientation = value == "3" || value == "4" ? std::optional<std::string>(value) : Orientation(value);
      if (!orientation) return refuse(name, value);
      job["orientation-requested"] = *orientation;
    } else {
      // CUPS takes its own options by IPP name; a name or value it could misread is refused.
      if (!AllOf(name, IsNameChar) || !AllOf(value, IsPlainChar)) return refuse(name, value);
      job[name] = value;
    }
  }
  return job;
}

}  // namespace fbl
