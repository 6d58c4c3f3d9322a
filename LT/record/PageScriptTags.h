#pragma once

#include <cstdint>
#include <string_view>

namespace LT {

// The first line of every page script; a joined document repeats it for every page.
inline constexpr std::wstring_view kPageScriptHeader = L"%LRecordDC";

// Record kinds of a page script. The numbers are those of the parsed records, never written.
enum class RecordCode : int32_t {
  kNone = 0,
  kImage = 1,
  kBrush,
  kClip,
  kEllipse,
  kFillEllipse,
  kFillGradient,
  kFillPolygon,
  kFillRect,
  kFillRoundRect,
  kFont,
  kKind,
  kLabel,
  kLine,
  kNewPage,
  kObject,
  kOrigin,
  kPen,
  kPoint,
  kRect,
  kRoundRect,
  kScale,
  kText,
  kTextColor,
  kUnclip,
  kPaperSize,
  kRotate,
};

// The tag line of a record ("/image" ...).
std::wstring_view TagLine(RecordCode code);
// The code of a tag line; kNone for any other line.
RecordCode FindTag(std::wstring_view line);

// Page-script texts are one line each: a line feed travels as character 31.
inline constexpr wchar_t kScriptLineFeed = 31;

}  // namespace LT
