#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LT/control/I_LControl.h"
#include "controls/ConditionalFormat.h"
#include "controls/ControlCodes.h"
#include "controls/ControlInstance.h"
#include "controls/ControlReport.h"
#include "controls/ControlScript.h"
#include "platform/shared/String.h"

namespace LT {
class I_LDC;
}

struct ZAreaRecord;
struct ZSummaryDescriptor;

// A control's properties by name; the standard wide-string order.
using ZPropertyMap = std::map<std::wstring, LT::LSceneProperty, std::less<>>;

// The report control: answers every question of LT::I_LControl from its property map and
// adds what the engine drives record by record. Getters read a property on first use and
// cache it; SetProperty marks only some caches not computed (the rest keep their values).
// A control belongs to the thread that generates or draws its report.
class ZControl : public LT::I_LControl {
 public:
  // The owner must outlive the control, and so must its script context.
  ZControl(I_ControlReport* owner, ZPropertyMap&& properties);
  ~ZControl() override;
  ZControl(const ZControl&) = delete;
  ZControl& operator=(const ZControl&) = delete;

  // LT::I_LControl (get_Type stays with each kind).
  const LT::LSceneProperty& GetProperty(std::wstring_view name) const override;
  const LT::LSceneProperty* FindProperty(std::wstring_view name) const override;
  int get_Alignment() override;
  const std::wstring& get_HtmlAttributes() override;
  const LT::LColor& get_BackColor(LT::LControlInstance* p) override;
  int get_Border() override;
  const LT::LColor& get_BorderColor() override;
  int get_BorderRadius() override;
  int get_BorderSize() override;
  int get_BorderStyle() override;
  int get_Bottom() override;
  bool get_CanGrow() override;
  LT::LFont get_Font(LT::LControlInstance* p) final;
  // get_Font's font without copying the control's own: `made` holds any other.
  const LT::LFont& FontOf(LT::LControlInstance* p, LT::LFont& made);
  const LT::LColor& get_ForeColor(LT::LControlInstance* p) override;
  double get_LinesInterval() override;
  const std::wstring& get_Label() override;
  int get_Left() override;
  int get_Level() override;
  LT::LPoint get_Position() override;
  int get_Right() override;
  double get_Rotate() override;
  LT::LSize get_Size() override;
  LT::LSize get_RecordSize(LT::LControlInstance* p) override;
  int get_Top() override;
  bool get_Transparent(LT::LControlInstance* p) override;
  std::wstring get_Link() override;
  bool get_WrapText() override;

  // Record operations, in this order after those of LT::I_LControl.
  virtual int get_RecordHeight(ZControlInstance* p);
  virtual bool IsEmpty(ZControlInstance* p);
  // A new entry for the report's summary table, or null.
  virtual std::unique_ptr<ZSummaryDescriptor> CreateSummary();
  // The print decision for the control's own evaluation time, then the record's rule.
  virtual void PrepareInstance(ZControlInstance* p);
  virtual void Load();
  // Draws the record into the rectangle; a problem text, empty when all went well.
  virtual std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p);
  virtual void Reset();
  // Stores the value (adding the name), then refreshes what depends on it.
  virtual void SetProperty(const std::wstring& name, const LT::LSceneProperty& value);
  // The number the value rules compare: the record's display text read as a number.
  // False when the record has no value.
  virtual bool GetRuleValue(ZControlInstance* p, double& value);
  // Forgets the column indexes looked up in the report's cursor (a new cursor is coming).
  virtual void ResetFieldBinding();

  // Driven by the engine.
  // Prepares the record once and runs "post_place" after it.
  void Place(ZControlInstance* p);
  // "pre_place": once per instance, or every time without one.
  void RunPrePlace(ZControlInstance* p);
  void RunPostPlace();
  // Leaves the answer in the instance's print flag; a cleared flag stays cleared.
  bool EvaluatePrint(ZControlInstance* p, int phase);
  int get_TopEdge();
  int get_BottomEdge();
  // Position and size, turned by "rotate" about the centre; computed once.
  LT::LRect get_BoundingRect();
  // For messages: kind 'name', with a nested report's name before the control's.
  std::wstring GetQualifiedName();
  const std::wstring& get_LocaleName();
  // No rule sets bold or italic, so text metrics do not depend on the record.
  bool IsFontConstant() const;
  int32_t GetIntProperty(std::wstring_view name, int32_t fallback) const;

  // Style values the engine reads.
  const LT::LColor& get_BackColorProperty();
  const LT::LColor& get_ForeColorProperty();
  EEvaluationTime get_EvaluationTime();
  int get_Group();
  const std::wstring& get_Pattern();
  int get_Kind();  // a value-formatter kind
  EPositionType get_PositionType();
  bool get_Print();
  bool get_PrintIfEmpty();
  int get_RemoveEmptyLine();
  ESizeType get_SizeType();
  ESplitType get_SplitType();

  // A font text in the comma form ("Courier New, 9, bold" or one style word) over a base.
  static LT::LFont ParseFontStyle(const LT::LFont& base, const std::wstring& text);
  // The "font" property's font: the text form of LT::LFont, else the comma form over
  // Arial 11; Arial 11 when neither gives a font.
  static LT::LFont ReadFontProperty(const std::wstring& text);

  // Conditional formats. A rule of kind 0 without column and script is not added.
  void AddConditionalFormat(int kind, double number, std::wstring column, std::wstring script, bool transparent,
                            const LT::LColor& back, const LT::LColor& fore, bool bold, bool italic, bool underline,
                            bool strikeout);
  // The first rule that holds for the record, chosen once per instance; null when none.
  const ZConditionalFormat* EvaluateConditionalFormat(LT::LControlInstance* p);
  const std::vector<ZConditionalFormat>& get_Rules() const { return mRules; }

  // Set by the report loader.
  void SetPrintIfColumn(std::wstring column);
  void SetPrintIfScript(ZScriptValue script);
  int32_t get_SummaryIndex() const { return mSummaryIndex; }
  void SetSummaryIndex(int32_t index) { mSummaryIndex = index; }
  // The band that holds the control; null for a control outside every band.
  ZAreaRecord* get_Area() const { return mArea; }
  void SetArea(ZAreaRecord* area) { mArea = area; }

  I_ControlReport* get_Owner() const { return mOwner; }

 protected:
  // Valid only for the part that every ZControlInstance carries.
  static ZControlInstance* ToInstance(LT::LControlInstance* p) { return static_cast<ZControlInstance*>(p); }
  void MarkReportDirty() { mOwner->MarkDirty(); }
  // The instance's height once it is computed, else the designed height.
  int InstanceOrDesignedHeight(ZControlInstance* p) { return p && p->height >= 0 ? p->height : get_Size().height; }
  // The control's "name" text.
  const std::wstring& GetName() const;
  // Compiles under the control's name; an uninitialized value when scripts cannot run.
  ZScriptValue CompileScript(const std::wstring& text);
  // Runs a runnable function with this control as `this`; the result is released and its
  // truthiness returned (1, 0, or -1 on failure).
  int RunScriptForBool(const ZScriptValue& function);
  // Releases a compiled value through the owner's script context.
  void ReleaseScript(ZScriptValue& value);

 private:
  // A script-valued event property, read on first use and never again.
  struct Event {
    ZScriptValue function;
    int32_t kind = 0;
    fbl::String text;
    bool read = false;
  };

  void RunEvent(Event& event, std::wstring_view key);
  bool RuleHolds(ZConditionalFormat& rule, ZControlInstance* p);
  bool ColumnRuleHolds(ZConditionalFormat& rule);
  bool PrintIfColumnValue(bool print);
  const LT::LFont& PropertyFont();
  int32_t CachedInt(int32_t& cache, std::wstring_view key, int32_t absent);
  int32_t CachedInt(std::optional<int32_t>& cache, std::wstring_view key, int32_t absent);
  bool CachedBool(std::optional<bool>& cache, std::wstring_view key, bool absent);

  ZPropertyMap mProperties;

  int32_t mAlignment = -1;
  LT::LColor mBackColorProperty;  // not set: not computed
  int32_t mBorder = -1;
  LT::LColor mBorderColor;
  int32_t mBorderRadius = -1;
  int32_t mBorderSize = -1;
  std::optional<int32_t> mBorderStyle;
  int32_t mBottom = -1;
  std::optional<bool> mCanGrow;
  std::optional<double> mRotate;
  LT::LFont mPropertyFont;  // empty family: not computed
  LT::LColor mForeColorProperty;
  double mLinesInterval = 0.0;  // below 1.0: not computed
  std::optional<std::wstring> mLabel;
  int32_t mLeft = -1;
  int32_t mLevel = -1;
  LT::LPoint mPosition{-1, 0};  // x -1: not computed
  int32_t mRight = -1;
  LT::LSize mSize{-1, 0};  // width -1: not computed
  std::optional<int32_t> mSizeType;
  std::optional<int32_t> mSplitType;
  int32_t mTop = -1;
  std::optional<bool> mTransparent;
  std::optional<bool> mWrapText;

  std::wstring mPrintIfColumn;
  ZScriptValue mPrintIfScript;
  std::optional<LT::LRect> mBoundingRect;

  std::optional<int32_t> mEvaluationTime;
  int32_t mGroup = -2;  // -2: not computed
  std::optional<std::wstring> mPattern;
  std::optional<int32_t> mKind;
  int32_t mPositionType = -1;
  std::optional<bool> mPrint;
  std::optional<bool> mPrintIfEmpty;
  int32_t mPrintIfColumnIndex = -1;
  std::optional<int32_t> mRemoveEmptyLine;

  Event mPostPlace;
  Event mPrePlace;

  I_ControlReport* mOwner;
  int32_t mSummaryIndex = -1;
  ZAreaRecord* mArea = nullptr;
  std::vector<ZConditionalFormat> mRules;
};
