/*
 * Turns the text of a page script into a list of records in one forward pass. ParseRecordScript
 * checks the header, finds the code of a tag line and lets ReadFields take the lines that belong
 * to it from the same LineReader. The reader's position ties the steps together, so a case must
 * take exactly the lines of its record: one too many or too few, and a tag is read as a field or a
 * field as a tag.
 */
#include <string_view>

#include "LT/draw/LPen.h"
#include "LT/record/LRecordScript.h"
#include "LT/text/NumberText.h"

namespace LT {
namespace {

// Hands out the lines of a script one by one; past the end every line is empty.
class LineReader {
 public:
  explicit LineReader(std::wstring_view text) : mText(text) {}

  bool AtEnd() const { return mPos >= mText.size(); }

  // A closing line feed starts no further line: AtEnd is true right after it. The views point into
  // the script text, which must outlive the reader.
  std::wstring_view Next() {
    if (AtEnd()) return {};
    const size_t end = mText.find(L'\n', mPos);
    const size_t stop = end == std::wstring_view::npos ? mText.size() : end;
    const std::wstring_view line = mText.substr(mPos, stop - mPos);
    mPos = end == std::wstring_view::npos ? mText.size() : end + 1;
    return line;
  }

  // The copy ends where the line ends, while the characters behind a view run on into the next
  // line. Past the end the empty text reads as 0.
  int32_t Int() { return ToInt(std::wstring(Next())); }
  double Real() { return ToDouble(std::wstring(Next())); }
  // A missing line gives a colour that is not set; a line read always a set one.
  LColor Color() {
    LColor color;
    if (AtEnd()) return color;
    const std::wstring_view line = Next();
    color.Parse(line.data(), line.size());
    return color;
  }
  std::wstring Text() {
    std::wstring text(Next());
    for (wchar_t& c : text) {
      if (c == kScriptLineFeed) c = L'\n';
    }
    return text;
  }
  LPoint Point() {
    LPoint p;
    // Two statements, so that x takes its line before y; C++ fixes no order between the arguments
    // of a call.
    p.x = Int();
    p.y = Int();
    return p;
  }
  LSize Size() {
    LSize s;
    s.width = Int();
    s.height = Int();
    return s;
  }

 private:
  std::wstring_view mText;
  size_t mPos = 0;
};

void ReadBrush(LineReader& in, LRecordItem& item) {
  const std::wstring_view first = in.Next();
  // A leading 1 means no fill, and then there is no colour line to read.
  item.value = (!first.empty() && first[0] == L'1') ? 1 : 0;
  if (item.value == 0) item.color = in.Color();
}

void ReadPen(LineReader& in, LRecordItem& item) {
  item.value = in.Int();
  // This style has no further fields; reading on would swallow the next tag.
  if (item.value == LPen::kNone) return;
  item.color = in.Color();
  item.value2 = in.Int();
}

// The count comes from the text: points are added only as far as their lines exist, so a
// false count costs nothing.
void ReadPolygon(LineReader& in, LRecordItem& item) {
  for (int32_t n = in.Int(); n > 0 && !in.AtEnd(); --n) {
    const int32_t x = in.Int();
    if (in.AtEnd()) break;
    item.points.emplace_back(x, in.Int());
  }
}

void ReadFields(LineReader& in, LRecordItem& item) {
  switch (item.code) {
    case RecordCode::kImage:
      item.point = in.Point();
      item.picture.LoadFromBase64(std::wstring(in.Next()));
      break;
    case RecordCode::kBrush:
      ReadBrush(in, item);
      break;
    case RecordCode::kClip:
    case RecordCode::kEllipse:
    case RecordCode::kFillEllipse:
    case RecordCode::kFillRect:
    case RecordCode::kLine:
    case RecordCode::kRect:
      item.point = in.Point();
      item.size = in.Size();
      break;
    case RecordCode::kFillGradient:
      item.point = in.Point();
      item.size = in.Size();
      item.color = in.Color();
      item.color2 = in.Color();
      item.value2 = in.Int();
      break;
    case RecordCode::kFillPolygon:
      ReadPolygon(in, item);
      break;
    case RecordCode::kFillRoundRect:
    case RecordCode::kRoundRect:
      item.point = in.Point();
      item.size = in.Size();
      item.real = in.Real();
      break;
    case RecordCode::kFont:
      item.font.Parse(in.Text());
      break;
    case RecordCode::kKind:
      item.value = in.Int();
      break;
    case RecordCode::kLabel:
      item.point = in.Point();
      item.size = in.Size();
      item.value = in.Int();
      item.real2 = in.Real();
      item.text = in.Text();
      break;
    case RecordCode::kObject:
      item.point = in.Point();
      item.size = in.Size();
      item.text = in.Text();
      break;
    case RecordCode::kOrigin: {
      const std::wstring_view line = in.Next();
      item.point.Parse(line.data(), line.size());
      break;
    }
    case RecordCode::kPen:
      ReadPen(in, item);
      break;
    case RecordCode::kPoint:
      item.point = in.Point();
      break;
    case RecordCode::kScale:
      item.real = in.Real();
      item.real2 = in.Real();
      break;
    case RecordCode::kText:
      item.point = in.Point();
      item.text = in.Text();
      break;
    case RecordCode::kTextColor:
      item.color = in.Color();
      break;
    case RecordCode::kPaperSize:
      item.size = in.Size();
      break;
    case RecordCode::kRotate:
      item.point = in.Point();
      item.real = in.Real();
      break;
    case RecordCode::kNewPage:
    case RecordCode::kUnclip:
    case RecordCode::kNone:
      break;
  }
}

}  // namespace

void ParseRecordScript(LRecordScript& script, std::wstring text) {
  script.items.clear();
  LineReader in(text);
  if (in.AtEnd() || in.Next() != kPageScriptHeader) return;
  while (!in.AtEnd()) {
    const std::wstring_view line = in.Next();
    // An empty or one-character line where a tag is due ends the parse; the records read so far
    // stay.
    if (line.size() < 2) return;
    const RecordCode code = FindTag(line);
    // A page header of a joined document, or a tag this reader does not know.
    if (code == RecordCode::kNone) continue;
    // The record joins the list before its fields are read, so a text that breaks off here still
    // leaves it, with zero or default fields.
    LRecordItem& item = script.items.emplace_back();
    item.code = code;
    ReadFields(in, item);
  }
}

void FreeRecordScript(LRecordScript& script) {
  // Clearing alone would keep the list's capacity.
  script.items.clear();
  script.items.shrink_to_fit();
}

}  // namespace LT
