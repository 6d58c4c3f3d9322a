// The style and geometry getters of ZControl: which key each reads, its value when the key
// is absent or empty, and how rules and the record's own state override colours and font.
#include <cwctype>

#include "LT/draw/I_LDC.h"
#include "LT/props/PropertyKeys.h"
#include "LT/text/NumberText.h"
#include "LT/text/TextUtils.h"
#include "controls/Control.h"
#include "controls/ControlKinds.h"
#include "data/ValueFormat.h"
#include "include/zreport/ReportLink.h"

namespace key = LT::key;

namespace {

// The font is built on the first call and lives until the program ends, so the returned reference
// stays valid for callers.
const LT::LFont& DefaultFont() {
  static const LT::LFont kArial(L"Arial", 11, false, false);
  return kArial;
}

// LFont::Parse takes the first '#' with at least six characters after it as its separator.
bool IsFontTextForm(const std::wstring& text) {
  // The difference counts the '#' itself, hence more than 6: "Arial#123456" has 12 characters and
  // its '#' at 5, leaving 7, and passes. "Arial#12345" leaves 6 and is read as a style list
  // instead.
  const size_t hash = text.find(L'#');
  return hash != std::wstring::npos && text.size() - hash > 6;
}

std::wstring LowerCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

// Sets the style flag a word names; false for any other word.
bool ApplyStyleWord(LT::LFont& font, const std::wstring& word) {
  // The assignment's own value is returned, so one line sets the flag and reports the match. Words
  // match in lower case only.
  if (word == L"bold") return font.bold = true;
  if (word == L"italic") return font.italic = true;
  if (word == L"strikeout") return font.strikeout = true;
  if (word == L"underlined") return font.underline = true;
  return false;
}

}  // namespace

// Here -1 marks a cache not yet read, so a key whose value is -1 is looked up again at each call,
// with the same result. The absent value stands in only for a missing key; a key that is present
// but empty gives 0.
int32_t ZControl::CachedInt(int32_t& cache, std::wstring_view name, int32_t absent) {
  if (cache == -1) {
    const LT::LSceneProperty* found = FindProperty(name);
    cache = found ? found->GetInt() : absent;
  }
  return cache;
}

// The empty optional marks an unread cache, so with this overload every number, -1 included, is
// kept after the first lookup.
int32_t ZControl::CachedInt(std::optional<int32_t>& cache, std::wstring_view name, int32_t absent) {
  if (!cache) {
    const LT::LSceneProperty* found = FindProperty(name);
    cache = found ? found->GetInt() : absent;
  }
  return *cache;
}

bool ZControl::CachedBool(std::optional<bool>& cache, std::wstring_view name, bool absent) {
  if (!cache) {
    const LT::LSceneProperty* found = FindProperty(name);
    cache = found ? found->GetBool() : absent;
  }
  return *cache;
}

int ZControl::get_Alignment() {
  if (mAlignment != -1) return mAlignment;
  // An empty value reads as 0, which is neither 1 nor 2.
  int horizontal = LT::I_LDC::kLeft;
  if (const LT::LSceneProperty* h = FindProperty(key::align_horizontal)) {
    const int32_t v = h->GetInt();
    horizontal = v == 1 ? LT::I_LDC::kCenter : v == 2 ? LT::I_LDC::kRight : LT::I_LDC::kLeft;
  }
  // A missing key and an empty one differ here: without the key the text is in the middle, while a
  // present key that reads as 0 puts it at the top.
  int vertical = LT::I_LDC::kMiddle;
  if (const LT::LSceneProperty* v = FindProperty(key::align_vertical)) {
    const int32_t n = v->GetInt();
    vertical = n == 1 ? LT::I_LDC::kMiddle : n == 2 ? LT::I_LDC::kBottom : LT::I_LDC::kTop;
  }
  mAlignment = horizontal | vertical;
  return mAlignment;
}

const LT::LColor& ZControl::get_BackColorProperty() {
  // White is used only when the key is missing. If parsing leaves the colour unset, the next call
  // reads the property again.
  if (!mBackColorProperty.IsSet()) {
    const LT::LSceneProperty* found = FindProperty(key::back_color);
    if (found) {
      mBackColorProperty.Parse(found->GetString());
    } else {
      mBackColorProperty = LT::GetWhiteColor();
    }
  }
  return mBackColorProperty;
}

const LT::LColor& ZControl::get_ForeColorProperty() {
  // No default is put in here, unlike the back colour: the result is whatever parsing the
  // property's text leaves.
  if (!mForeColorProperty.IsSet()) mForeColorProperty.Parse(GetProperty(key::fore_color).GetString());
  return mForeColorProperty;
}

const LT::LColor& ZControl::get_BorderColor() {
  if (!mBorderColor.IsSet()) mBorderColor.Parse(GetProperty(key::border_color).GetString());
  return mBorderColor;
}

// A rule sets only what it names: without a back colour (and not made transparent) it keeps
// the control's own background, without a text colour the control's text colour.
const LT::LColor& ZControl::get_BackColor(LT::LControlInstance* p) {
  const ZConditionalFormat* rule = EvaluateConditionalFormat(p);
  if (rule && rule->backColor.IsSet()) return rule->backColor;
  // The record's own colour comes after the rule and before the property. The returned reference
  // may point into the rule, the record's instance or this control, so it must not outlive any of
  // them.
  if (p && p->backColor.IsSet()) return p->backColor;
  return get_BackColorProperty();
}

const LT::LColor& ZControl::get_ForeColor(LT::LControlInstance* p) {
  const ZConditionalFormat* rule = EvaluateConditionalFormat(p);
  if (rule && rule->foreColor.IsSet()) return rule->foreColor;
  if (p && p->foreColor.IsSet()) return p->foreColor;
  return get_ForeColorProperty();
}

bool ZControl::get_Transparent(LT::LControlInstance* p) {
  const ZConditionalFormat* rule = EvaluateConditionalFormat(p);
  // A rule with a back colour that is not marked transparent makes the control opaque, since its
  // colour would not show on a control that is transparent by default. A rule that sets neither
  // leaves the choice to the property.
  if (rule && (rule->backColor.IsSet() || rule->transparent)) return rule->transparent;
  return CachedBool(mTransparent, key::transparent, true);
}

int ZControl::get_Border() { return CachedInt(mBorder, key::caret_border, 0); }
int ZControl::get_BorderRadius() { return CachedInt(mBorderRadius, key::border_radius, 0); }
int ZControl::get_BorderSize() { return CachedInt(mBorderSize, key::border_size, 0); }
int ZControl::get_BorderStyle() { return CachedInt(mBorderStyle, key::border_style, 0); }
int ZControl::get_Bottom() { return CachedInt(mBottom, key::bottom, 0); }
int ZControl::get_Left() { return CachedInt(mLeft, key::left, 2); }
int ZControl::get_Right() { return CachedInt(mRight, key::right, 2); }
int ZControl::get_Top() { return CachedInt(mTop, key::top, 0); }
int ZControl::get_Level() { return CachedInt(mLevel, key::caret_level, 0); }
EEvaluationTime ZControl::get_EvaluationTime() {
  return static_cast<EEvaluationTime>(CachedInt(mEvaluationTime, key::evaluation_time, kEvaluateNow));
}
int ZControl::get_RemoveEmptyLine() { return CachedInt(mRemoveEmptyLine, key::remove_empty_line, 0); }
ESizeType ZControl::get_SizeType() { return static_cast<ESizeType>(CachedInt(mSizeType, key::size_type, kSizeFixed)); }
bool ZControl::get_WrapText() { return CachedBool(mWrapText, key::wrap_text, true); }
bool ZControl::get_Print() { return CachedBool(mPrint, key::print, true); }

EPositionType ZControl::get_PositionType() {
  return static_cast<EPositionType>(CachedInt(mPositionType, key::position_type, kPositionFixed));
}

int ZControl::get_Group() {
  // A missing key gives -1 here, so that number cannot also mark an unread cache; -2 does.
  if (mGroup == -2) {
    const LT::LSceneProperty* found = FindProperty(key::caret_group);
    mGroup = found ? found->GetInt() : -1;
  }
  return mGroup;
}

ESplitType ZControl::get_SplitType() {
  // The type decides only the default for a missing key: sub-reports and tables get kSplitAfter,
  // other controls kSplitAsBand. A key that is present wins.
  const bool nested = get_Type() == kKindSubReport || get_Type() == kKindTable;
  return static_cast<ESplitType>(CachedInt(mSplitType, key::split_type, nested ? kSplitAfter : kSplitAsBand));
}

const std::wstring& ZControl::get_Pattern() {
  // An empty pattern is a normal value, and the optional lets it be cached like any other.
  if (!mPattern) mPattern = GetProperty(key::pattern).GetString();
  return *mPattern;
}

int ZControl::get_Kind() {
  // The cache holds the mapped kind, not the property's number. A missing key gives 0, which
  // together with an empty pattern means that no formatting is wanted.
  if (!mKind) {
    const LT::LSceneProperty* found = FindProperty(key::kind);
    mKind = found ? static_cast<int32_t>(fbl::zsql::MapFormatKind(static_cast<unsigned int>(found->GetInt()))) : 0;
  }
  return *mKind;
}

const std::wstring& ZControl::get_Label() {
  if (!mLabel) {
    const LT::LSceneProperty* found = FindProperty(key::label);
    mLabel = found ? found->GetString() : std::wstring();
  }
  return *mLabel;
}

double ZControl::get_LinesInterval() {
  static constexpr double kFactors[] = {1.0, 1.05, 1.15, 1.25, 1.5, 2.0, 2.5, 3.0};
  // The property is an index into the table, not a factor: 4 gives 1.5, a missing key reads as 1
  // and gives 1.05, and so does an index outside 0 to 7. All factors are at least 1.0, so a
  // smaller cached number means unread; a new factor below 1.0 would break that.
  if (mLinesInterval >= 1.0) return mLinesInterval;
  const LT::LSceneProperty* found = FindProperty(key::lines_interval);
  const int32_t index = found ? found->GetInt() : 1;
  mLinesInterval = index >= 0 && index < 8 ? kFactors[index] : 1.05;
  return mLinesInterval;
}

LT::LPoint ZControl::get_Position() {
  // An x of -1 marks the position as unread, so a text that parses to that x is simply parsed
  // again at each call.
  if (mPosition.x == -1) {
    const std::wstring& text = GetProperty(key::position).GetString();
    LT::LPoint point;
    point.Parse(text.data(), text.size());
    mPosition = point;
  }
  return mPosition;
}

LT::LSize ZControl::get_Size() {
  if (mSize.width == -1) {
    // "w;h" reads by the rules of a point, saturating digit runs included.
    const std::wstring& text = GetProperty(key::size).GetString();
    LT::LPoint parsed;
    parsed.Parse(text.data(), text.size());
    mSize = LT::LSize(parsed.x, parsed.y);
  }
  return mSize;
}

double ZControl::get_Rotate() {
  // Both texts and numbers end up as whole numbers, so get_CanGrow can compare the result with 0.0
  // exactly.
  if (mRotate) return *mRotate;
  const LT::LSceneProperty* found = FindProperty(key::rotate);
  if (!found) {
    mRotate = 0.0;
  } else if (found->GetType() == LT::LSceneProperty::kText) {
    mRotate = fbl::TruncateToInt32(LT::ToDouble(found->GetString()));
  } else {
    mRotate = found->GetInt();  // ints unchanged, booleans 0 or 1, doubles truncated
  }
  return *mRotate;
}

bool ZControl::get_CanGrow() {
  if (!mCanGrow) {
    const LT::LSceneProperty* found = FindProperty(key::can_grow);
    bool grow = found && found->GetBool();
    // Rotation wins over growth. The corrected answer is cached, so the error is logged once and
    // not at each call while the cache holds.
    if (grow && get_Rotate() != 0.0) {
      grow = false;
      mOwner->LogError(L"Unable to use 'can_grow' and 'rotate' properties in the same time.");
    }
    mCanGrow = grow;
  }
  return *mCanGrow;
}

bool ZControl::get_PrintIfEmpty() {
  if (!mPrintIfEmpty) {
    const LT::LSceneProperty* found = FindProperty(key::print_if_empty);
    mPrintIfEmpty = !found || found->GetBool();
    // This only warns: unlike the clash in get_CanGrow, the property's value is kept.
    if (!*mPrintIfEmpty && get_EvaluationTime() != kEvaluateNow) {
      mOwner->AddLogMessage(fbl::zsql::I_ReportLink::kLogWarning,
                            GetName() + L": values of 'print_if_empty' and 'evaluation_time' are incompatible.");
    }
  }
  return *mPrintIfEmpty;
}

// The styles of the base are cleared first, so the text replaces them rather than adding to them.
// "Verdana, 12, bold" gives that family at size 12 in bold; what the text leaves out, such as the
// size, stays as in the base.
LT::LFont ZControl::ParseFontStyle(const LT::LFont& base, const std::wstring& text) {
  LT::LFont font = base;
  font.bold = font.italic = font.strikeout = font.underline = false;
  // A text that is a single style word must be caught before the split, which would take it for a
  // family name. "bold" over Arial 11 gives Arial 11 bold.
  if (text == L"normal" || ApplyStyleWord(font, text)) return font;
  const std::vector<std::wstring> pieces = LT::Split(text, L',');
  if (pieces.empty()) return font;
  font.family = pieces[0];
  font.set = true;
  for (size_t i = 1; i < pieces.size(); ++i) {
    std::wstring piece = pieces[i];
    piece = LowerCase(LT::Trim(piece));
    if (piece.empty()) continue;
    if (piece[0] >= L'0' && piece[0] <= L'9') {
      font.size = LT::ToInt(piece);  // its leading digits, saturating: "12pt" gives 12
    } else {
      // The result is ignored on purpose of the format: an unknown word leaves the font as it is.
      ApplyStyleWord(font, piece);
    }
  }
  return font;
}

LT::LFont ZControl::ReadFontProperty(const std::wstring& text) {
  LT::LFont font;
  if (IsFontTextForm(text)) {
    font.Parse(text);
  } else if (!text.empty()) {
    font = ParseFontStyle(DefaultFont(), text);
  }
  // An empty text, or one that yields no font, ends here, so callers get the default font instead
  // of an unset one.
  if (!font.set) font = DefaultFont();
  return font;
}

const LT::LFont& ZControl::PropertyFont() {
  // An empty family marks the cache as unread.
  if (mPropertyFont.family.empty()) mPropertyFont = ReadFontProperty(GetProperty(key::font).GetString());
  return mPropertyFont;
}

LT::LFont ZControl::get_Font(LT::LControlInstance* p) {
  LT::LFont made;
  // The result is copied out before the local font goes away, which makes returning by value
  // necessary here.
  return FontOf(p, made);
}

// The result refers either to the cached property font or to the caller's `made`, so `made` must
// live as long as the result is used.
const LT::LFont& ZControl::FontOf(LT::LControlInstance* p, LT::LFont& made) {
  const LT::LFont& base = PropertyFont();
  if (!p) return base;
  const ZControlInstance* instance = ToInstance(p);
  // The record's own font text comes before the rule, the reverse of the order for colours.
  if (instance->fontText && !instance->fontText->empty()) {
    made = ParseFontStyle(base, *instance->fontText);
    if (made.set) return made;
  }
  if (const ZConditionalFormat* rule = EvaluateConditionalFormat(p)) {
    made = base;
    // All four flags are taken from the rule, also those that are off: a bold control under a rule
    // without bold is drawn plain. Family and size stay those of the control.
    made.bold = rule->bold;
    made.italic = rule->italic;
    made.strikeout = rule->strikeout;
    made.underline = rule->underline;
    return made;
  }
  return base;
}
