/*
 * Answers litehtml's requests while a document is loaded, laid out and painted: fonts, text
 * widths, pictures, style sheets, clips and cell spans. Layout measures on the measuring context,
 * while painting uses the context handed to each draw call. Pictures enter mImages through
 * load_image and are later only looked up, by get_image_size for layout and FindPicture for
 * painting. The clips from set_clip stay on a stack that each draw call applies afresh, and the
 * base URL must be set before names relative to it are resolved.
 */
#include "render/html/HtmlContainer.h"

#include <litehtml/el_td.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cwctype>

#include "LT/draw/CairoFont.h"
#include "LT/draw/CairoGlyphRun.h"
#include "LT/draw/LFont.h"
#include "LT/text/Utf8.h"
#include "render/html/HtmlUrl.h"

namespace zhtml {
namespace {

// Used both when a CSS list names no family and when the resources offer no default.
constexpr const char* kDefaultFamily = "Times New Roman";

// litehtml's decoration bits.
constexpr unsigned kUnderline = 1, kLineThrough = 2;

// Valid only for handles made by create_font, which are plain LFont pointers.
LT::LFont* FontOf(litehtml::uint_ptr handle) { return reinterpret_cast<LT::LFont*>(handle); }
cairo_t* ContextOf(litehtml::uint_ptr hdc) { return reinterpret_cast<cairo_t*>(hdc); }

// The first family of a CSS family list, without the quotes that may enclose it.
std::wstring FirstFamily(const char* faceList) {
  litehtml::string_vector names;
  // The quote argument keeps a comma inside double quotes from splitting a name. A list such as
  // 'Arial', serif gives Arial once the quotes are taken off below.
  litehtml::split_string(faceList ? faceList : "", names, ",", "", "\"");
  std::string first = names.empty() ? std::string() : names.front();
  litehtml::trim(first);
  // The length test keeps a lone quote character from counting as its own closing quote.
  if (first.size() >= 2 && (first.front() == '"' || first.front() == '\'') && first.back() == first.front()) {
    first = first.substr(1, first.size() - 2);
  }
  return LT::FromUtf8(first.empty() ? kDefaultFamily : first);
}

// A text from the document, made valid for cairo, as the toolkit's glyph run takes it.
std::wstring Text(const char* utf8) { return utf8 ? LT::FromUtf8(utf8) : std::wstring(); }

// Measures on the given context in the font; restores the context's state afterwards.
cairo_text_extents_t Measure(cairo_t* cr, const LT::LFont& font, const std::wstring& text) {
  cairo_save(cr);
  LT::SelectCairoFont(cr, font);
  LT::CairoGlyphRun run(cr, text);
  cairo_text_extents_t extents = run.Extents();
  // A space has no ink, so its measured width would be 0 and words would run together; its advance
  // stands in.
  if (run.IsOneSpace()) extents.width = extents.x_advance, extents.x_bearing = 0;
  cairo_restore(cr);
  return extents;
}

// A case mapping that does not depend on the process's locale.
locale_t CaseLocale() {
  // Created once, on first use, and kept for the life of the process. If C.UTF-8 is not available,
  // the plain C locale takes its place.
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  return locale;
}

// Maps one character to one character, so the length never changes and a letter whose capital form
// needs two characters is not expanded.
void MapCase(std::wstring::iterator from, std::wstring::iterator to, bool upper) {
  for (auto c = from; c != to; ++c) {
    const wint_t w = static_cast<wint_t>(*c);
    *c = static_cast<wchar_t>(upper ? towupper_l(w, CaseLocale()) : towlower_l(w, CaseLocale()));
  }
}

// A table cell whose column and row spans are kept within what the document may spend on
// spans, so hostile spans cannot make the table grid enormous.
class SpanClampedCell final : public litehtml::el_td {
 public:
  // The cell keeps a reference to the container, which must therefore outlive the document's
  // elements.
  SpanClampedCell(const std::shared_ptr<litehtml::document>& doc, HTMLContainer& container)
      : litehtml::el_td(doc), mContainer(container) {}

  // The base class only ever sees the limited number. Each call with a span attribute draws on the
  // container's shared allowance, so setting one twice spends twice.
  void set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* value) override {
    if (name && value && (litehtml::t_strcasecmp(name, "colspan") == 0 || litehtml::t_strcasecmp(name, "rowspan") == 0)) {
      const std::string kept = std::to_string(mContainer.TakeSpan(value));
      litehtml::el_td::set_attr(name, kept.c_str());
      return;
    }
    litehtml::el_td::set_attr(name, value);
  }

 private:
  HTMLContainer& mContainer;
};

}  // namespace

int ClampCoordinate(int value) { return std::clamp(value, -HTMLContainer::kMaxCoordinate, HTMLContainer::kMaxCoordinate); }

// The measuring context must be usable throughout layout: create_font and text_width draw on it
// without a check.
HTMLContainer::HTMLContainer(I_HtmlResources& resources, int clientWidth, int clientHeight, cairo_t* measuring)
    : mResources(resources),
      mMeasuring(measuring),
      mClientWidth(ClampCoordinate(clientWidth)),
      mClientHeight(ClampCoordinate(clientHeight)) {}

void HTMLContainer::set_base_url(const litehtml::tchar_t* base_url) { mBaseURL = base_url ? base_url : ""; }

std::string HTMLContainer::MakeURL(const char* source, const char* base) const {
  // A non-empty base from the caller, such as a style sheet's folder, wins over the document's.
  // The zhtml:: prefix is needed because the plain name would find this member function.
  return zhtml::MakeURL(source, base && *base ? std::string(base) : mBaseURL);
}

litehtml::uint_ptr HTMLContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
  // The caller owns the font through the returned handle and must give it back to delete_font. The
  // face is either regular or bold, split at 550: weight 500 is regular, 600 bold.
  auto* font = new LT::LFont(FirstFamily(faceName), std::clamp(size, 1, kMaxFontSize), weight >= 550,
                             italic == litehtml::fontStyleItalic);
  font->strikeout = (decoration & kLineThrough) != 0;
  font->underline = (decoration & kUnderline) != 0;
  if (fm) {
    cairo_save(mMeasuring);
    LT::SelectCairoFont(mMeasuring, *font);
    cairo_font_extents_t fe;
    cairo_font_extents(mMeasuring, &fe);
    cairo_text_extents_t x;
    cairo_text_extents(mMeasuring, "x", &x);
    cairo_restore(mMeasuring);
    // Each value is cut to a whole number on its own, so height can exceed ascent plus descent by
    // one: 12.7 and 3.6 give 12, 3 and 16.
    fm->ascent = static_cast<int>(fe.ascent);
    fm->descent = static_cast<int>(fe.descent);
    fm->height = static_cast<int>(fe.ascent + fe.descent);
    fm->x_height = static_cast<int>(x.height);
  }
  return reinterpret_cast<litehtml::uint_ptr>(font);
}

void HTMLContainer::delete_font(litehtml::uint_ptr hFont) { delete FontOf(hFont); }

int HTMLContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
  if (!hFont || !text || !*text) return 0;
  const cairo_text_extents_t e = Measure(mMeasuring, *FontOf(hFont), Text(text));
  // The width reaches from the origin to the right edge of the ink, rounded: a bearing of 1 and a
  // width of 20.3 give 21. The inner clamp comes before the cast because converting a double
  // outside int's range is undefined.
  return ClampCoordinate(static_cast<int>(std::clamp(e.x_bearing + e.width + 0.5, -1e9, 1e9)));
}

void HTMLContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
  cairo_t* cr = ContextOf(hdc);
  if (!cr || !hFont || !text || !*text) return;
  const LT::LFont& font = *FontOf(hFont);
  cairo_save(cr);
  ApplyClip(cr);
  LT::SelectCairoFont(cr, font);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const int x = ClampCoordinate(pos.x);
  // The text sits on the bottom of its box, less the descent: y 100, height 16 and descent 3.6
  // give 112.
  const int baseline = static_cast<int>(ClampCoordinate(pos.y) + ClampCoordinate(pos.height) - fe.descent);
  SetColor(cr, color);
  const std::wstring wide = Text(text);
  LT::CairoGlyphRun(cr, wide).Show(cr, x, baseline);
  if (font.underline || font.strikeout) {
    // Taken from the measuring context, so the line is as long as the width layout was given.
    const double w = text_width(text, hFont);
    cairo_set_line_width(cr, 1.0);
    if (font.underline) {
      // The half puts a line of width 1 over one whole row of units, from 1 to 2 below the
      // baseline, instead of blurring it across two.
      cairo_move_to(cr, x, baseline + 1.5);
      cairo_line_to(cr, x + w, baseline + 1.5);
      cairo_stroke(cr);
    }
    if (font.strikeout) {
      cairo_text_extents_t xe;
      cairo_text_extents(cr, "x", &xe);
      // Half an x-height above the baseline, set on a row in the same way: baseline 112 and
      // x-height 7 give 107.5.
      const double y = static_cast<int>(baseline - xe.height * 0.5) - 0.5;
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + w, y);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
}

int HTMLContainer::get_default_font_size() const { return std::clamp(mResources.DefaultFontSize(), 1, kMaxFontSize); }

const litehtml::tchar_t* HTMLContainer::get_default_font_name() const {
  const char* family = mResources.DefaultFamily();
  return family && *family ? family : kDefaultFamily;
}

void HTMLContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
  const std::string url = MakeURL(src, baseurl);
  if (url.empty() || mImages.count(url)) return;
  // The result is stored even when it has no surface, so a picture that failed to load is not
  // requested again; FindPicture filters it out.
  mImages.emplace(url, mResources.LoadPicture(url));
}

// An unknown picture counts as 0 by 0, so it takes no room of its own in the layout.
void HTMLContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) {
  const auto found = mImages.find(MakeURL(src, baseurl));
  sz.width = found == mImages.end() ? 0 : found->second.GetWidth();
  sz.height = found == mImages.end() ? 0 : found->second.GetHeight();
}

// The pointer refers into mImages, which keeps ownership.
const LT::LBitmap* HTMLContainer::FindPicture(const std::string& url) const {
  const auto found = mImages.find(url);
  return found == mImages.end() || !found->second.GetSurface() ? nullptr : &found->second;
}

void HTMLContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  // Relies on capitalize, uppercase and lowercase being neighbours in litehtml's enumeration;
  // other values leave the text alone.
  if (text.empty() || tt < litehtml::text_transform_capitalize || tt > litehtml::text_transform_lowercase) return;
  std::wstring wide = Text(text.c_str());
  if (tt == litehtml::text_transform_capitalize) {
    // The rest is lowered as well, so "hELLO" becomes "Hello".
    MapCase(wide.begin(), wide.begin() + 1, true);
    MapCase(wide.begin() + 1, wide.end(), false);
  } else {
    MapCase(wide.begin(), wide.end(), tt == litehtml::text_transform_uppercase);
  }
  text = LT::ToUtf8String(wide);
}

void HTMLContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
  // Resolved against the old base before that is replaced. When nothing results, text and base
  // stay as they were.
  const std::string resolved = MakeURL(url.c_str(), baseurl.c_str());
  if (resolved.empty()) return;
  const size_t slash = resolved.rfind('/');
  // Names inside the sheet are relative to its own folder: "css/main.css" leaves "css" as the
  // base.
  baseurl = slash == std::string::npos ? resolved : resolved.substr(0, slash);
  text = mResources.ReadStyleSheet(resolved);
}

void HTMLContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radii, bool valid_x,
                             bool valid_y) {
  // An axis that is not cut spans everything: the client rectangle would cut a block drawn
  // lower or taller than it.
  litehtml::position box = pos;
  if (!valid_x) box.x = -kMaxCoordinate / 2, box.width = kMaxCoordinate;
  if (!valid_y) box.y = -kMaxCoordinate / 2, box.height = kMaxCoordinate;
  // Clips nest, so each call needs its own del_clip; until then the box applies to everything
  // drawn.
  mClips.push_back({box, radii});
}

void HTMLContainer::del_clip() {
  if (!mClips.empty()) mClips.pop_back();
}

// Each cairo_clip narrows the region further and cannot be widened again, so callers save the
// context first and restore it afterwards.
void HTMLContainer::ApplyClip(cairo_t* cr) const {
  for (const ClipBox& clip : mClips) {
    RoundedRectangle(cr, clip.box, clip.radii);
    cairo_clip(cr);
  }
}

void HTMLContainer::get_client_rect(litehtml::position& client) const {
  client.x = 0;
  client.y = 0;
  client.width = mClientWidth;
  client.height = mClientHeight;
}

std::shared_ptr<litehtml::element> HTMLContainer::create_element(const litehtml::tchar_t* tag_name,
                                                                 const litehtml::string_map&,
                                                                 const std::shared_ptr<litehtml::document>& doc) {
  if (tag_name && (litehtml::t_strcasecmp(tag_name, "td") == 0 || litehtml::t_strcasecmp(tag_name, "th") == 0)) {
    return std::make_shared<SpanClampedCell>(doc, *this);
  }
  // Null tells litehtml to create its own element for the tag.
  return nullptr;
}

int HTMLContainer::TakeSpan(const char* value) {
  errno = 0;
  const long asked = std::strtol(value, nullptr, 10);
  // Text that is not a number reads as 0 and so becomes 1, as do "0" and "-3".
  const int span = static_cast<int>(std::clamp<long>(asked, 1, kMaxSpan));
  // Only the columns or rows beyond the first are charged. With 4 left, a span of 10 gets 4 extra
  // and returns 5; once the allowance is used up every cell spans 1. The total never passes
  // kMaxExtraSpans, so extra is never negative.
  const int extra = std::min(span - 1, kMaxExtraSpans - mExtraSpans);
  mExtraSpans += extra;
  return 1 + extra;
}

void HTMLContainer::get_media_features(litehtml::media_features& media) const {
  litehtml::position client;
  get_client_rect(client);
  // Rules under @media print apply and those for screen do not.
  media.type = litehtml::media_type_print;
  media.width = client.width;
  media.height = client.height;
  media.device_width = mClientWidth;
  media.device_height = mClientHeight;
  media.color = 8;
  media.color_index = 256;
  media.monochrome = 0;
  media.resolution = 72;
}

void HTMLContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "en";
  culture.clear();
}

}  // namespace zhtml
