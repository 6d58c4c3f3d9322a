/*
 * Maps a format name or a file ending to a row of one constant table, which carries the engine's
 * print target. The path lookup tries the table's endings first, then falls back to the name
 * lookup, where the aliases are applied. Both ignore case and return pointers into the table, so
 * the caller frees nothing and the pointers stay valid for the whole run.
 */
#include "host/OutputFormats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "include/zreport/PrintTargets.h"

namespace zrhost {
namespace {

constexpr OutputFormat kFormats[] = {
    {"pdf", ".pdf", fbl::zsql::kToPDF, false, false},
    {"ps", ".ps", fbl::zsql::kToPostscript, false, false},
    {"svg", ".svg", fbl::zsql::kToSVG, true, false},
    {"html", ".html", fbl::zsql::kToHTML, false, true},
    {"png", ".png", fbl::zsql::kToPicture_PNG, true, false},
    {"jpeg", ".jpg", fbl::zsql::kToPicture_JPG, true, false},
    {"tiff", ".tif", fbl::zsql::kToPicture_TIFF, true, false},
    {"bmp", ".bmp", fbl::zsql::kToPicture_BMP, true, false},
    {"script", "", fbl::zsql::kToPageScript, false, false}  // no ending of its own: --format script,
};

// Other spellings of the names and endings above.
struct Alias {
  const char* alias;
  const char* name;
};
constexpr Alias kAliases[] = {{"jpg", "jpeg"}, {"tif", "tiff"}, {"htm", "html"}, {"eps", "ps"}};

std::string Lower(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values other than
  // EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

const OutputFormat* FindFormatByName(const std::string& name) {
  std::string wanted = Lower(name);
  for (const Alias& a : kAliases) {
    if (wanted == a.alias) wanted = a.name;
  }
  for (const OutputFormat& f : kFormats) {
    if (wanted == f.name) return &f;
  }
  return nullptr;
}

const OutputFormat* FindFormatByPath(const std::string& path) {
  const std::string extension = Lower(std::filesystem::path(path).extension().string());
  // Leaves out names with nothing after the dot: "report" gives "" and "report." gives ".".
  if (extension.size() < 2) return nullptr;
  for (const OutputFormat& f : kFormats) {
    if (*f.extension != 0 && extension == f.extension) return &f;
  }
  // "a.JPEG" gives ".jpeg", which is no row's ending, but "jpeg" is a name; "a.htm" gets to html
  // through the alias.
  return FindFormatByName(extension.substr(1));
}

std::string FormatNames() {
  std::string names;
  for (const OutputFormat& f : kFormats) {
    if (!names.empty()) names += ", ";
    names += f.name;
  }
  return names;
}

}  // namespace zrhost
