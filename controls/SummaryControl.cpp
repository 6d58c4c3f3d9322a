/*
 * Shows a running total as text. CreateSummary describes the value and the type of total in an
 * entry, which the control later looks up in the report by its summary index. EvaluateText turns
 * that entry's total into the instance's sourceText and displayText, using mFormatter when there
 * is one. PrepareInstance takes the text before it restarts the total, and the stored text keeps
 * later calls from seeing the restarted one.
 */
#include "controls/SummaryControl.h"

#include "LT/props/PropertyKeys.h"
#include "LT/text/DecimalText.h"
#include "LT/text/NumberText.h"
#include "controls/SummaryDescriptor.h"
#include "data/ValueFormat.h"
#include "platform/shared/EngineLock.h"

namespace key = LT::key;

ZRP_Control_Summary::ZRP_Control_Summary(I_ControlReport* owner, ZPropertyMap&& properties)
    : ZControl_TextBase(owner, std::move(properties)) {
  CreateFormatter();
}

// The control owns mScript, so it is released here and in SetScript before a new one replaces it.
ZRP_Control_Summary::~ZRP_Control_Summary() { ReleaseScript(mScript); }

void ZRP_Control_Summary::SetScript(ZScriptValue script) {
  ReleaseScript(mScript);
  mScript = std::move(script);
}

// Drops one leading '=': "=Amount" gives "Amount".
std::wstring ZRP_Control_Summary::ValueText() const {
  const std::wstring& value = GetProperty(key::value).GetString();
  return !value.empty() && value[0] == L'=' ? value.substr(1) : value;
}

int32_t ZRP_Control_Summary::TypeValue() const { return GetIntProperty(key::type, ZSummaryTotal::kSum); }

void ZRP_Control_Summary::CreateFormatter() {
  const std::wstring& pattern = get_Pattern();
  int kind = get_Kind();
  // Cleared first, so with neither kind nor pattern there is no formatter and EvaluateText shows
  // the value unformatted. A pattern without a kind is taken as a number pattern.
  mFormatter = nullptr;
  if (kind == 0) {
    if (pattern.empty()) return;
    kind = fbl::kFormatNumber;
  }
  StGlobalEngineLock lock;
  mFormatter = fbl::CreateLocalValueFormater(fbl::String(pattern), static_cast<fbl::EFormat>(kind),
                                             fbl::String(get_LocaleName()));
}

std::unique_ptr<ZSummaryDescriptor> ZRP_Control_Summary::CreateSummary() {
  if (GetProperty(key::value).GetString().empty()) return nullptr;
  auto entry = std::make_unique<ZSummaryDescriptor>();
  entry->control = this;
  entry->value = ValueText();
  entry->total.SetType(TypeValue());
  return entry;
}

void ZRP_Control_Summary::PrepareInstance(ZControlInstance* p) {
  EvaluateText(p);
  ZControl_TextBase::PrepareInstance(p);
  ZSummaryDescriptor* entry = get_Owner()->get_Summary(get_SummaryIndex());
  // Comes after EvaluateText, which needs the total as it stands. Only an instance that prints
  // restarts it, and a total evaluated after all pages is not restarted here.
  if (entry && get_EvaluationTime() != kEvaluateAfterAllPages && p && p->print) entry->total.Restart();
}

// Needs mFormatter, which EvaluateText checks. The most exact route is tried first: text such as
// "12.5" is a decimal that is not whole and goes to FormatDecimal, digits untouched. Null tells
// the caller to show the value unformatted.
ZRecordText ZRP_Control_Summary::FormatSummaryValue(const LT::LSceneProperty& value) const {
  std::unique_ptr<fbl::String> text;
  {
    StGlobalEngineLock lock;
    const std::optional<LT::LDecimal> exact =
        value.GetType() == LT::LSceneProperty::kText ? LT::LDecimal::Parse(value.GetString()) : std::nullopt;
    const std::optional<int64_t> whole =
        value.GetType() == LT::LSceneProperty::kInt ? std::optional<int64_t>(value.GetInt()) : exact ? exact->Whole() : std::nullopt;
    const bool plainText = value.GetType() == LT::LSceneProperty::kText && !exact;
    if (plainText) {
      // Dates and times reach summaries as their ISO text: a minimum or maximum of them takes
      // the pattern as the column's values do; any other text shows as it is.
      text = fbl::zsql::FormatDateText(*mFormatter, fbl::String(value.GetString()));
    } else if (whole) {
      text = mFormatter->FormatLLong(&*whole);
    } else if (exact) {
      text = mFormatter->FormatDecimal(fbl::String(value.GetString()));  // every digit of an exact total
    }
    // Takes values that are neither whole nor text, and decimals for which FormatDecimal gave
    // nothing.
    if (!text && !whole && !plainText) {
      const double number = value.GetDouble();
      text = mFormatter->FormatDouble(&number);
    }
  }
  if (!text) return nullptr;
  return MakeRecordText(text->wstr());
}

const std::wstring& ZRP_Control_Summary::EvaluateText(ZControlInstance* p) {
  if (!p) return GetText(nullptr);
  // A text once made stays for the instance, even after the total has moved on or restarted.
  if (p->displayText) return *p->displayText;
  const ZSummaryDescriptor* entry = get_Owner()->get_Summary(get_SummaryIndex());
  if (!entry) {
    // An empty text is stored too, so later calls return it without looking for the entry again.
    p->displayText = MakeRecordText(std::wstring());
    p->sourceText.reset();
    return *p->displayText;
  }
  // A count is written as plain digits and skips the formatter; source and display share one text.
  if (entry->total.GetType() == ZSummaryTotal::kCount) {
    std::wstring count;
    LT::AppendInt(count, static_cast<int64_t>(entry->total.Count()));
    p->sourceText = MakeRecordText(std::move(count));
    p->displayText = p->sourceText;
    return *p->displayText;
  }
  const LT::LSceneProperty value = entry->total.Result();
  p->sourceText = MakeRecordText(value.GetType() == LT::LSceneProperty::kInt    ? std::to_wstring(value.GetInt())
                                 : value.GetType() == LT::LSceneProperty::kText ? value.GetString()
                                                                                : LT::FormatFixed(value.GetDouble()));
  if (mFormatter) p->displayText = FormatSummaryValue(value);
  // Reached without a formatter and also when the formatter gave nothing. Equal texts are shared
  // rather than stored twice.
  if (!p->displayText) {
    std::wstring shown = value.GetString();
    p->displayText = shown == *p->sourceText ? p->sourceText : MakeRecordText(std::move(shown));
  }
  return *p->displayText;
}

void ZRP_Control_Summary::SetProperty(const std::wstring& name, const LT::LSceneProperty& value) {
  // The base stores the value first, since CreateFormatter, ValueText and TypeValue read the
  // properties back.
  ZControl_TextBase::SetProperty(name, value);
  if (name == key::pattern || name == key::kind) {
    CreateFormatter();
    ForgetFixedHeight();
    MarkReportDirty();
  } else if (name == key::value || name == key::type) {
    ZSummaryDescriptor* entry = get_Owner()->get_Summary(get_SummaryIndex());
    // Without an entry there is no total to update; CreateSummary reads both properties itself
    // when it makes one.
    if (!entry) return;
    entry->value = ValueText();
    entry->total.SetType(TypeValue());
    ForgetFixedHeight();
    MarkReportDirty();
  }
}
