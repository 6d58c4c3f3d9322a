/*
 * Adds a metadata object to a PDF by building a second copy of the bytes around two insertions: a
 * reference inside the catalog and the object itself where the old cross-reference table stood. It
 * first walks back from startxref to the table, the trailer and the catalog, and refuses at the
 * first thing that differs from the expected shape. Only then is the new text put together, with
 * the offsets behind the catalog insertion moved. The input is overwritten as the last step, so a
 * refusal leaves it unchanged.
 */
#include "LT/draw/PdfMetadataSplice.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/shared/Exceptions.h"
#include "platform/shared/ErrorCodes.h"

namespace LT {
namespace {

constexpr size_t kEntrySize = 20;  // "oooooooooo ggggg n" and a two-byte line end

[[noreturn]] void Refuse(const char* why) {
  throw fbl::xReportError(fbl::kErrorFailed, "The PDF metadata cannot be added:", why);
}

// One line of the table. The generation and line end are views into the PDF's bytes, so an entry
// is usable only until those bytes are replaced.
struct Entry {
  uint64_t offset;
  std::string_view gen;
  char type;
  std::string_view eol;
};

// A cursor over the document text that reads the few tokens of the file's tail.
class Reader {
 public:
  Reader(std::string_view text, size_t pos) : mText(text), mPos(pos) {}
  size_t pos() const { return mPos; }
  bool Literal(std::string_view lit) {
    if (mText.substr(mPos, lit.size()) != lit) return false;
    mPos += lit.size();
    return true;
  }
  bool LineEnd() {
    if (Literal("\r\n")) return true;
    return Literal("\n") || Literal("\r");
  }
  void Blanks() {
    while (mPos < mText.size() && (mText[mPos] == ' ' || mText[mPos] == '\n' || mText[mPos] == '\r')) ++mPos;
  }
  // Reads at most maxDigits digits and leaves further ones unread. Nineteen digits always fit in
  // 64 bits, so the sum cannot overflow. None when there is no digit at the cursor.
  std::optional<uint64_t> Number(size_t maxDigits = 19) {
    const size_t start = mPos;
    uint64_t value = 0;
    while (mPos < mText.size() && mText[mPos] >= '0' && mText[mPos] <= '9' && mPos - start < maxDigits) {
      value = value * 10 + static_cast<uint64_t>(mText[mPos++] - '0');
    }
    if (mPos == start) return std::nullopt;
    return value;
  }

 private:
  std::string_view mText;
  size_t mPos;
};

uint64_t Need(std::optional<uint64_t> value, const char* why) {
  if (!value) Refuse(why);
  return *value;
}

// The number after a key of the trailer dictionary ("/Size 18"), and where it ends.
uint64_t TrailerNumber(std::string_view trailer, std::string_view key, size_t* end = nullptr) {
  const size_t at = trailer.find(key);
  if (at == std::string_view::npos) Refuse("the trailer lacks a key it needs");
  Reader r(trailer, at + key.size());
  r.Blanks();
  const uint64_t value = Need(r.Number(), "the trailer holds an unreadable number");
  if (end) *end = r.pos();
  return value;
}

// Reads the single subsection starting at object 0, so an entry's index is its object number. On
// return the reader stands just after the word "trailer", and count equals the number of entries.
std::vector<Entry> ReadTable(std::string_view text, Reader& r, uint64_t& count) {
  if (!r.Literal("xref") || !r.LineEnd()) Refuse("startxref does not point at a cross-reference table");
  if (Need(r.Number(), "the table has no subsection") != 0 || !r.Literal(" ")) {
    Refuse("the table does not start at object 0");
  }
  count = Need(r.Number(), "the table has no object count");
  // Dividing the remaining length, instead of multiplying the count, keeps a huge count from
  // overflowing and ensures that each entry read below lies inside the text.
  if (!r.LineEnd() || count == 0 || count > (text.size() - r.pos()) / kEntrySize) Refuse("the table is cut short");
  std::vector<Entry> entries;
  entries.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    const std::string_view e = text.substr(r.pos() + i * kEntrySize, kEntrySize);
    Reader er(e, 0);
    const std::optional<uint64_t> offset = er.Number(10);
    // Fixed columns: offset in 0 to 9, blank, generation in 11 to 15, blank, type in 17, line end
    // in 18 and 19. Number may stop early, hence the test that it took all ten digits.
    const bool shaped = offset && er.pos() == 10 && e[10] == ' ' && e[16] == ' ' && (e[17] == 'n' || e[17] == 'f') &&
                        (e.substr(18) == " \n" || e.substr(18) == " \r" || e.substr(18) == "\r\n");
    if (!shaped) Refuse("a cross-reference entry is malformed");
    entries.push_back({*offset, e.substr(11, 5), e[17], e.substr(18)});
  }
  Reader after(text, r.pos() + count * kEntrySize);
  if (!after.Literal("trailer")) Refuse("a second subsection or no trailer follows the table");
  r = after;
  return entries;
}

void AppendEntry(std::string& out, uint64_t offset, std::string_view gen, char type, std::string_view eol) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010llu ", static_cast<unsigned long long>(offset));
  out += digits;
  out += gen;
  out += ' ';
  out += type;
  out += eol;
}

}  // namespace

int32_t SpliceMetadataObject(std::vector<uint8_t>& pdf, const std::string& metadataStream) {
  const std::string_view text(reinterpret_cast<const char*>(pdf.data()), pdf.size());

  // The last occurrence counts, since the same word could also stand in earlier content.
  const size_t tail = text.rfind("startxref");
  if (tail == std::string_view::npos) Refuse("startxref is missing");
  Reader t(text, tail + 9);
  if (!t.LineEnd()) Refuse("startxref is malformed");
  const uint64_t xref = Need(t.Number(), "startxref holds no offset");
  if (!t.LineEnd() || !t.Literal("%%EOF")) Refuse("the file does not end after startxref");
  // Keeps the table before startxref, which the later cuts of the text rely on.
  if (xref >= tail) Refuse("startxref points past the table");

  Reader r(text, xref);
  uint64_t count = 0;
  const std::vector<Entry> entries = ReadTable(text, r, count);
  const std::string_view trailer = text.substr(r.pos(), tail - r.pos());
  if (trailer.find("/Prev") != std::string_view::npos || trailer.find("/XRefStm") != std::string_view::npos) {
    Refuse("the file has more than one revision");
  }
  size_t sizeEnd = 0;
  // With objects 0 to count - 1 in the table, count itself is the first unused number and becomes
  // the new object's.
  if (TrailerNumber(trailer, "/Size", &sizeEnd) != count) Refuse("/Size does not match the table");
  const uint64_t root = TrailerNumber(trailer, "/Root");
  if (root >= count || entries[root].type != 'n') Refuse("/Root names no object");

  const std::string catalogHead = std::to_string(root) + " 0 obj\n<< /Type /Catalog";
  const uint64_t catalog = entries[root].offset;
  const size_t catalogEnd = text.find("endobj", catalog);
  // The first test comes before substr, which would throw for a start beyond the text. A missing
  // "endobj" gives npos, which is also not below xref and so is refused.
  if (catalog >= xref || text.substr(catalog, catalogHead.size()) != catalogHead || catalogEnd >= xref) {
    Refuse("the catalog is not where the table says");
  }
  if (text.substr(catalog, catalogEnd - catalog).find("/Metadata") != std::string_view::npos) {
    Refuse("the catalog already has metadata");
  }
  if (count > static_cast<uint64_t>(INT32_MAX)) Refuse("the object count is out of range");

  const auto number = static_cast<int32_t>(count);
  const size_t insertAt = catalog + catalogHead.size();
  const std::string entry = " /Metadata " + std::to_string(number) + " 0 R ";
  const std::string object = std::to_string(number) + " 0 obj\n" + metadataStream + "\nendobj\n";
  // The catalog lies before the table, so its longer text pushes the object back by that much:
  // with the table at 1000 and the 18 bytes of " /Metadata 18 0 R ", the object starts at 1018.
  const uint64_t objectOffset = xref + entry.size();
  const uint64_t newXref = objectOffset + object.size();

  std::string out;
  out.reserve(pdf.size() + entry.size() + object.size() + kEntrySize + 16);
  out.append(text.substr(0, insertAt));
  out += entry;
  out.append(text.substr(insertAt, xref - insertAt));
  out += object;
  out += "xref\n0 " + std::to_string(count + 1) + "\n";
  for (const Entry& e : entries) {
    // Only objects in use that start behind the insertion move. The catalog starts before it and
    // keeps its offset. A free entry's number is the next free object, not a position, so it must
    // stay unchanged.
    AppendEntry(out, e.type == 'n' && e.offset > insertAt ? e.offset + entry.size() : e.offset, e.gen, e.type, e.eol);
  }
  AppendEntry(out, objectOffset, "00000", 'n', entries.back().eol);
  out += "trailer";
  const size_t sizeAt = trailer.find("/Size");
  out.append(trailer.substr(0, sizeAt));
  out += "/Size " + std::to_string(count + 1);
  // Everything around the /Size value is copied as it was, including the blanks before startxref.
  out.append(trailer.substr(sizeEnd));
  out += "startxref\n" + std::to_string(newXref) + "\n%%EOF\n";

  // The views in text, trailer and entries point into the old bytes and must not be used after
  // this.
  pdf.assign(out.begin(), out.end());
  return number;
}

}  // namespace LT
