/*
 * Shows a block of HTML whose source Load picks from the data property by its prefix.
 * GetRecordHTML works out a record's text, get_RecordHeight lays it out to find the height, and
 * Draw paints it with the renderer kept from measuring or hands the markup to an HTML context.
 * Layouts are found by the shared text object that DrawnText returns, not by equal wording, so the
 * instance must go on holding that object. A block too tall for the room left is divided by
 * SplitsByLines, LinesFitting and SplitLines, which work on the same layout.
 */
#include "controls/HtmlControl.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "LT/image/LBitmapCache.h"
#include "LT/props/PropertyKeys.h"
#include "LT/text/TextUtils.h"
#include "LT/text/Utf8.h"
#include "controls/ControlFrame.h"
#include "controls/HtmlLink.h"

namespace key = LT::key;

namespace {

constexpr std::wstring_view kFilePrefix = L"%FILE=";
constexpr std::wstring_view kFieldPrefix = L"%FIELD=";
constexpr std::wstring_view kUrlFieldPrefix = L"%URL_FIELD=";
constexpr const wchar_t* kDefaultContent = L"<B>HTML</B>";

// Only the pointer is passed on, so the view must end in a null character, as one made from a
// whole literal does.
bool StartsWith(const std::wstring& text, std::wstring_view prefix) { return LT::HasPrefix(text, prefix.data()); }

}  // namespace

LT::LRect HtmlContentRect(ZControl& control, const LT::LRect& rect) {
  return InsetByMargins(control, InsetByFrame(control, rect));
}

ZRP_Control_HTML::ZRP_Control_HTML(I_ControlReport* owner, ZPropertyMap&& properties)
    : ZControl(owner, std::move(properties)) {
  // The base constructor cannot reach this override while it runs, so the first parse of the data
  // property happens here.
  ZRP_Control_HTML::Load();
}

void ZRP_Control_HTML::Load() {
  const LT::LSceneProperty* data = FindProperty(key::data);
  const std::wstring source = data ? data->GetString() : std::wstring(kDefaultContent);
  mMacros.clear();
  mSourcePath.clear();
  mLayouts.Clear();
  if (StartsWith(source, kFilePrefix)) {
    mMode = kFixedFile;
    mSourcePath = source.substr(kFilePrefix.size());
  } else if (StartsWith(source, kFieldPrefix)) {
    mMode = kText;
    // The column name is wrapped as a macro, so "%FIELD=Notes" is parsed as "$F(Notes)" and
    // expands the same way as HTML written in the definition.
    mMacros = get_Owner()->ParseMacros(L"$F(" + source.substr(kFieldPrefix.size()) + L")");
  } else if (StartsWith(source, kUrlFieldPrefix)) {
    mMode = kFileField;
    mMacros = get_Owner()->ParseMacros(L"$F(" + source.substr(kUrlFieldPrefix.size()) + L")");
  } else {
    mMode = kText;
    mMacros = get_Owner()->ParseMacros(source);
  }
}

void ZRP_Control_HTML::SetProperty(const std::wstring& name, const LT::LSceneProperty& value) {
  ZControl::SetProperty(name, value);
  if (name != key::data) return;
  // LoadFileContent reads only while this flag is false; left set, it would go on returning the
  // content of the previous source.
  mContentLoaded = false;
  mFileContent.reset();
  Load();
  MarkReportDirty();
}

// Files and addresses are read as the report's pictures are: under the host's policy, with
// its time-outs and size cap, through the report's picture cache when there is one.
std::wstring ZRP_Control_HTML::ReadContent(const std::wstring& source) {
  if (source.empty()) return std::wstring();
  LT::LBitmapCache* cache = get_Owner()->get_BitmapCache();
  LT::ResourceAccess own;
  const std::vector<uint8_t> bytes = (cache ? cache->access() : own).Read(source);
  // The block then shows nothing but its frame: the user hears why, once per source.
  if (bytes.empty()) {
    mUnreadable.Log(*get_Owner(), GetQualifiedName(), source, L"the HTML \"" + source + L"\" cannot be read or is empty");
  }
  // The cap applies to the raw bytes before decoding: 16777216 bytes still pass, one more does
  // not.
  if (bytes.size() > kMaxContentBytes) {
    get_Owner()->LogError(GetQualifiedName() + L": the HTML \"" + source + L"\" is not shown: it holds more than 16 MB");
    return std::wstring();
  }
  const char* text = reinterpret_cast<const char*>(bytes.data());
  // Decoding stops at the first zero byte, and what follows it is dropped.
  return LT::FromUtf8(text, std::find(text, text + bytes.size(), '\0') - text);
}

const std::wstring& ZRP_Control_HTML::LoadFileContent() {
  // The flag is set before the read, and an unreadable file leaves an empty text behind, so later
  // records do not try the file again.
  if (!std::exchange(mContentLoaded, true)) mFileContent = MakeRecordText(ReadContent(mSourcePath));
  return *mFileContent;
}

const std::wstring& ZRP_Control_HTML::GetRecordHTML(ZControlInstance* p) {
  if (mMode == kFixedFile) return LoadFileContent();
  if (!p) return LT::GetEmptyString();
  if (!p->displayText) {
    std::wstring text = get_Owner()->ExpandMacros(mMacros);
    if (mMode == kFileField) {
      // The record's document: its pictures lie beside it, as a fixed document's do.
      p->sourceText = MakeRecordText(text);
      // The address was stored first because this overwrites it, and MakeRenderer still needs it
      // as the document's base.
      text = ReadContent(text);
    }
    p->displayText = MakeRecordText(std::move(text));
    p->wrappedText = p->displayText;
  }
  return *p->displayText;
}

void ZRP_Control_HTML::PrepareInstance(ZControlInstance* p) {
  ZControl::PrepareInstance(p);
  get_RecordHeight(p);
  // Measuring skips the text when the height is already known or the block cannot grow, so it is
  // asked for here too, while the record's columns can still be read.
  GetRecordHTML(p);
}

// Records of a fixed file share one text object, and through it one kept layout. For the other
// modes the result is null until GetRecordHTML has run for the instance.
std::shared_ptr<const std::wstring> ZRP_Control_HTML::DrawnText(ZControlInstance* p) {
  if (mMode == kFixedFile) {
    LoadFileContent();
    return mFileContent;
  }
  return p ? p->displayText : nullptr;
}

ZHTML_Renderer ZRP_Control_HTML::MakeRenderer(const std::wstring& html, ZControlInstance* p) {
  ZHTML_Renderer renderer(html);
  renderer.SetURL(mMode == kFileField && p && p->sourceText ? *p->sourceText : mSourcePath);
  if (LT::LBitmapCache* cache = get_Owner()->get_BitmapCache()) renderer.SetBitmapCache(*cache);
  renderer.SetDefaultColor(get_ForeColor(p));
  renderer.SetDefaultFont(get_Font(p));
  return renderer;
}

// The text must not be null: Keep ignores null, and the second Find would then have nothing to
// return. A layout just kept is not evicted by its own Keep, so that Find succeeds. The reference
// holds only until another layout is kept.
ZHTML_Renderer& ZRP_Control_HTML::RendererFor(const std::shared_ptr<const std::wstring>& text, ZControlInstance* p) {
  if (ZHTML_Renderer* kept = mLayouts.Find(text)) return *kept;
  mLayouts.Keep(text, MakeRenderer(*text, p));
  return *mLayouts.Find(text);
}

void ZRP_Control_HTML::LogProblem(const ZHTML_Renderer& renderer) {
  if (renderer.GetProblem().empty() || std::exchange(mProblemLogged, true)) return;
  get_Owner()->LogError(GetQualifiedName() + L": the HTML is not shown: " + renderer.GetProblem());
}

int ZRP_Control_HTML::get_RecordHeight(ZControlInstance* p) {
  // A negative height marks an instance not yet measured; any other value is returned as it
  // stands, including the one SplitLines gives a part.
  if (p && p->height >= 0) return p->height;
  int32_t height = get_Size().height;
  if (get_CanGrow() && (p || mMode == kFixedFile)) {
    GetRecordHTML(p);
    const std::shared_ptr<const std::wstring> text = DrawnText(p);
    // A rectangle of height 0 comes back with the frame and margins as a negative height. If they
    // take 6, inner.height is -6, and a layout of 100 gives 100 - (-6) = 106. The clamp below
    // keeps the designed height as the least result.
    const LT::LRect designed(0, 0, get_Size().width, 0);
    const LT::LRect inner = HtmlContentRect(*this, designed);
    if (text && !text->empty() && inner.width > 0) {
      ZHTML_Renderer& renderer = RendererFor(text, p);
      const LT::LSize best = renderer.get_BestSize(inner.width);
      LogProblem(renderer);
      const int64_t grown = int64_t{best.height} - inner.height;  // the frame and margins added
      if (best.height > 0) height = static_cast<int32_t>(std::clamp<int64_t>(grown, height, kMaxDrawingExtent));
    }
  }
  if (p) p->height = height;
  return height;
}

int32_t ZRP_Control_HTML::FrameHeight() {
  return -HtmlContentRect(*this, LT::LRect(0, 0, get_Size().width, 0)).height;
}

std::vector<int> ZRP_Control_HTML::CutPoints(ZControlInstance* p) {
  const std::shared_ptr<const std::wstring> text = DrawnText(p);
  const int width = HtmlContentRect(*this, LT::LRect(0, 0, get_Size().width, 0)).width;
  if (!text || text->empty() || width <= 0) return {};
  ZHTML_Renderer& renderer = RendererFor(text, p);
  std::vector<int> cuts = renderer.GetCutPoints(width);
  // The block is measured to its best size, which leaves a little room below the last row.
  const int end = renderer.get_BestSize(width).height;
  if (!cuts.empty() && end > cuts.back()) cuts.back() = end;
  return cuts;
}

// A part's rows are kept as the text "top bottom" in the instance's shown lines, which the
// engine copies, keeps and spills with it as it does a split text's lines.
ZRP_Control_HTML::Rows ZRP_Control_HTML::RowsOf(ZControlInstance* p, const std::vector<int>& cuts) const {
  // A part that stores "120 300" shows the rows from 120 up to 300; without stored rows the range
  // is the whole layout, from 0 to the last cut.
  Rows rows{0, cuts.empty() ? 0 : cuts.back()};
  if (p && p->shownLines) (void)std::swscanf(p->shownLines->c_str(), L"%d %d", &rows.top, &rows.bottom);
  return rows;
}

bool ZRP_Control_HTML::SplitsByLines(ZControlInstance* p) {
  if (!p || !p->placed || !get_CanGrow()) return false;
  // A single cut is just the content's end, which leaves no place to divide the block.
  if (CutPoints(p).size() < 2) return false;
  // A part made by an earlier split may be divided again even if it is no taller than the design.
  return p->shownLines || get_RecordHeight(p) > get_Size().height;
}

size_t ZRP_Control_HTML::LinesFitting(ZControlInstance* p, int32_t height) {
  const std::vector<int> cuts = CutPoints(p);
  const Rows rows = RowsOf(p, cuts);
  // With a height of 100 and a frame and margins of 6 the room is 94. For a part starting at row
  // 120 with cuts at 150, 200 and 230, the first two need 30 and 80 and fit, the third needs 110
  // and ends the count at 2.
  const int64_t room = int64_t{height} - FrameHeight();
  size_t fit = 0;
  for (const int cut : cuts) {
    if (cut <= rows.top || cut > rows.bottom) continue;
    if (cut - rows.top > room) break;
    ++fit;
  }
  return fit;
}

bool ZRP_Control_HTML::SplitLines(ZControlInstance* p, size_t count, ZControlInstance* rest) {
  const std::vector<int> cuts = CutPoints(p);
  const Rows rows = RowsOf(p, cuts);
  std::vector<int> within;
  for (const int cut : cuts) {
    if (cut > rows.top && cut <= rows.bottom) within.push_back(cut);
  }
  if (within.empty() || count == 0) return false;
  // A count beyond the last cut is limited to it, so the part then keeps all its rows.
  const int cut = within[std::min(count, within.size()) - 1];
  auto keep = [this](ZControlInstance& part, int top, int bottom) {
    part.shownLines = MakeRecordText(std::to_wstring(top) + L" " + std::to_wstring(bottom));
    part.height = bottom - top + FrameHeight();
  };
  keep(*p, rows.top, cut);
  // By now p has its rows and height even though nothing is left over; rest is not touched.
  if (cut >= rows.bottom) return false;
  keep(*rest, cut, rows.bottom);
  return true;
}

std::wstring ZRP_Control_HTML::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  DrawControlFrame(*this, dc, rect, p);
  const std::shared_ptr<const std::wstring> text = DrawnText(p);
  if (!text || text->empty()) return std::wstring();
  const LT::LRect inner = HtmlContentRect(*this, rect);
  if (inner.width <= 0 || inner.height <= 0) return std::wstring();
  LT::LHTML_DC* html = AsHtmlContext(dc);
  const LT::LSceneProperty* iframe = FindProperty(key::iframe);
  // A part of a split block is painted: a frame would show the document from its top.
  const bool part = p && p->shownLines;
  if (html && !part && (!iframe || iframe->GetBool())) {
    // The page is read away from the report's files: the block's own pictures go with it.
    dc.SetFont(get_Font(p));
    html->DrawHTML(RendererFor(text, p).GetSelfContainedHtml(), inner);
    return std::wstring();
  }
  ZHTML_Renderer& renderer = RendererFor(text, p);
  // Only the top row is used, and a part has it in its stored text, so no cuts are worked out
  // here.
  renderer.Paint(dc, inner, part ? RowsOf(p, {}).top : 0);
  LogProblem(renderer);
  return std::wstring();
}
