/*
 * Searches the whole PDF for /XObject keys followed by a dictionary and overwrites repeated
 * entries in place. Each dictionary is read completely before a byte changes; if it holds anything
 * but plain references, it is left alone. The length of the data stays the same, so the search can
 * go on over the same view.
 */
#include "LT/draw/PdfResourceKeys.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

namespace LT {
namespace {

constexpr std::string_view kXObject = "/XObject";

bool IsBlank(uint8_t c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool IsDigit(uint8_t c) { return std::isdigit(c) != 0; }
// A character that ends a PDF name.
bool EndsName(uint8_t c) { return IsBlank(c) || c == '/' || c == '<' || c == '>' || c == '[' || c == '(' || c == 0; }

// One "/name N G R" entry of a dictionary.
struct Entry {
  // The half-open range of bytes from the slash of the name to just after the R, which is what
  // gets blanked.
  size_t begin = 0;
  size_t end = 0;
  std::string_view name;
  std::string_view target;  // "N G R"
};

// Reads from just after the opening "<<". The entries it gives are views into the PDF's bytes, so
// the vector must not be resized while they are in use.
class DictionaryReader {
 public:
  DictionaryReader(const std::vector<uint8_t>& pdf, size_t at) : mPdf(pdf), mAt(at) {}

  // The entries up to the closing ">>"; false when the text is anything else.
  bool Read(std::vector<Entry>& entries) {
    for (;;) {
      SkipBlanks();
      // Peek gives 0 past the end, so a dictionary cut short fails the slash test below instead of
      // looping on.
      if (Peek(0) == '>' && Peek(1) == '>') return true;
      Entry entry;
      entry.begin = mAt;
      if (Peek(0) != '/') return false;
      const size_t nameStart = mAt++;
      while (mAt < mPdf.size() && !EndsName(mPdf[mAt])) ++mAt;
      entry.name = View(nameStart, mAt);
      SkipBlanks();
      const size_t targetStart = mAt;
      if (!Number() || !Blanks() || !Number() || !Blanks() || Peek(0) != 'R') return false;
      entry.target = View(targetStart, ++mAt);
      entry.end = mAt;
      entries.push_back(entry);
    }
  }

 private:
  uint8_t Peek(size_t ahead) const { return mAt + ahead < mPdf.size() ? mPdf[mAt + ahead] : 0; }
  void SkipBlanks() {
    while (mAt < mPdf.size() && IsBlank(mPdf[mAt])) ++mAt;
  }
  bool Blanks() {
    const size_t start = mAt;
    SkipBlanks();
    return mAt > start;
  }
  bool Number() {
    const size_t start = mAt;
    while (mAt < mPdf.size() && IsDigit(mPdf[mAt])) ++mAt;
    return mAt > start;
  }
  std::string_view View(size_t begin, size_t end) const {
    return std::string_view(reinterpret_cast<const char*>(mPdf.data()) + begin, end - begin);
  }

  const std::vector<uint8_t>& mPdf;
  size_t mAt;
};

// Blanks the repeats among the entries of the dictionary that opens at `open` ("<<").
void BlankRepeats(std::vector<uint8_t>& pdf, size_t open) {
  std::vector<Entry> entries;
  if (!DictionaryReader(pdf, open + 2).Read(entries)) return;
  std::map<std::string_view, std::string_view> seen;
  std::vector<const Entry*> repeats;
  for (const Entry& entry : entries) {
    // The first entry of a name stays and later ones are compared with it as text. After "/x7 7 0
    // R", a second "/x7 7 0 R" becomes nine spaces, while "/x7 8 0 R" remains.
    const auto [found, added] = seen.emplace(entry.name, entry.target);
    if (!added && found->second == entry.target) repeats.push_back(&entry);
  }
  for (const Entry* entry : repeats) std::fill(pdf.begin() + entry->begin, pdf.begin() + entry->end, ' ');
}

}  // namespace

void BlankRepeatedXObjectKeys(std::vector<uint8_t>& pdf) {
  const auto* bytes = reinterpret_cast<const char*>(pdf.data());
  const std::string_view text(bytes, pdf.size());
  for (size_t at = text.find(kXObject); at != std::string_view::npos; at = text.find(kXObject, at + 1)) {
    size_t open = at + kXObject.size();
    while (open < pdf.size() && IsBlank(pdf[open])) ++open;
    // The name also occurs as a value, as in "/Type /XObject", where no dictionary follows. At the
    // end of the data open equals the size, which compare still accepts.
    if (text.compare(open, 2, "<<") == 0) BlankRepeats(pdf, open);
  }
}

}  // namespace LT
