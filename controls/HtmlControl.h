#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/Control.h"
#include "controls/ControlKinds.h"
#include "controls/HtmlLayoutKeeper.h"
#include "controls/LineSplitting.h"
#include "controls/SourceProblemLog.h"
#include "data/PropertyField.h"

// A block of HTML from "data": one file or web address for every record ("%FILE=" and its
// path), a file or address named by a column ("%URL_FIELD="), a column's HTML ("%FIELD="), or
// HTML written in the definition, whose macros are expanded per record. With "can_grow" a
// record grows to the height of its laid-out HTML; the layout made to measure it is kept to
// draw it. Only HTML from a file the definition names reads local files, from that file's
// folder; HTML that comes from data reads none.
class ZRP_Control_HTML final : public ZControl, public I_SplitsByLines {
 public:
  enum Mode : int32_t { kFixedFile = 0, kFileField = 1, kText = 2 };

  ZRP_Control_HTML(I_ControlReport* owner, ZPropertyMap&& properties);

  int get_Type() const override { return kKindHtml; }
  int get_RecordHeight(ZControlInstance* p) override;
  void PrepareInstance(ZControlInstance* p) override;
  void Load() override;
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;
  void SetProperty(const std::wstring& name, const LT::LSceneProperty& value) override;

  // A growing block taller than the room left goes on in the next columns and pages, cut
  // between rows of its laid-out texts and pictures; each part shows its rows of the one
  // layout of the record.
  bool SplitsByLines(ZControlInstance* p) override;
  size_t LinesFitting(ZControlInstance* p, int32_t height) override;
  bool SplitLines(ZControlInstance* p, size_t count, ZControlInstance* rest) override;

  Mode get_Mode() const { return mMode; }
  const std::wstring& get_SourcePath() const { return mSourcePath; }
  // The record's HTML, worked out once while the record is current.
  const std::wstring& GetRecordHTML(ZControlInstance* p);

  // Markup beyond this is not read from a file or an address.
  static constexpr size_t kMaxContentBytes = size_t{16} << 20;

 private:
  // The fixed file's or address's content, read once until "data" changes.
  const std::wstring& LoadFileContent();
  std::wstring ReadContent(const std::wstring& source);
  // The text the record is drawn from (shared, so a kept layout can be found by it).
  std::shared_ptr<const std::wstring> DrawnText(ZControlInstance* p);
  // A renderer for the text as this control sets it up, for measuring and drawing alike.
  ZHTML_Renderer MakeRenderer(const std::wstring& html, ZControlInstance* p);
  // The kept renderer for the text at that width, or a new one that is then kept.
  ZHTML_Renderer& RendererFor(const std::shared_ptr<const std::wstring>& text, ZControlInstance* p);
  void LogProblem(const ZHTML_Renderer& renderer);

  // The rows of the layout an instance shows, from its top: a part of a split block, else all.
  struct Rows {
    int top = 0, bottom = 0;
  };
  // Where the record's layout may be cut, ascending; the last is the content's end.
  std::vector<int> CutPoints(ZControlInstance* p);
  Rows RowsOf(ZControlInstance* p, const std::vector<int>& cuts) const;
  // The frame's sides and the inner margins that a content height is drawn with.
  int32_t FrameHeight();

  bool mContentLoaded = false;
  std::shared_ptr<const std::wstring> mFileContent;
  std::wstring mSourcePath;
  Mode mMode = kText;
  std::vector<ZPropertyField> mMacros;
  HtmlLayoutKeeper mLayouts;
  bool mProblemLogged = false;
  ZSourceProblemLog mUnreadable;
};

// The rectangle the HTML is laid out in: the record's rectangle less the frame's sides and
// the inner margins.
LT::LRect HtmlContentRect(ZControl& control, const LT::LRect& rect);
