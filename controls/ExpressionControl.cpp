/*
 * Sorts a label into one of three forms and turns it, for each record, into a plain source text
 * and a display text. ParseLabel sets the tokens and flags on which the later calls branch, so it
 * has to run again when the label changes. For per-record texts EvaluateText fills displayText
 * once and then reuses it; preparing, the emptiness test and value rules all go through it, so
 * their order does not matter. Page-total texts skip that reuse and are expanded again at each
 * request.
 */
#include "controls/ExpressionControl.h"

#include <algorithm>

#include "LT/props/PropertyKeys.h"
#include "LT/text/NumberText.h"
#include "LT/text/TextUtils.h"
#include "data/ValueFormat.h"
#include "platform/shared/EngineLock.h"

namespace {

constexpr wchar_t kScriptPrefix[] = L"{JS}";
constexpr wchar_t kQueryPrefix[] = L"{SQL}";

// Value kinds of the formatter for the texts this control makes itself.
constexpr int kDateKind = 16, kTimeKind = 17, kDateTimeKind = 18, kTextKind = 20;

bool HasKind(const std::vector<ZPropertyField>& tokens, std::initializer_list<int32_t> kinds) {
  return std::any_of(tokens.begin(), tokens.end(), [&](const ZPropertyField& t) {
    return std::find(kinds.begin(), kinds.end(), t.kind) != kinds.end();
  });
}

}  // namespace

ZControl_Expression::ZControl_Expression(I_ControlReport* owner, ZPropertyMap&& properties)
    : ZControl_FieldBase<ZControl_TextBase>(owner, std::move(properties)) {
  // The base constructor has read "field" by now, so a label that is a single field macro replaces
  // that name.
  ParseLabel();
}

ZControl_Expression::~ZControl_Expression() { ReleaseScript(mScript); }

ZControl_Expression::LabelForm ZControl_Expression::ClassifyLabel(const std::wstring& label) {
  if (LT::StartsWith(label, kScriptPrefix)) return kScriptLabel;
  if (LT::StartsWith(label, kQueryPrefix) || LT::StartsWith(label, L"=")) return kQueryLabel;
  return kMacroText;
}

std::wstring ZControl_Expression::LabelBody(const std::wstring& label) {
  // The array size includes the terminating null: "{JS}" takes 5 places, and 4 characters are cut.
  if (LT::StartsWith(label, kScriptPrefix)) return label.substr(std::size(kScriptPrefix) - 1);
  if (LT::StartsWith(label, kQueryPrefix)) return label.substr(std::size(kQueryPrefix) - 1);
  if (LT::StartsWith(label, L"=")) return label.substr(1);
  return label;
}

void ZControl_Expression::SetScript(ZScriptValue script) {
  // The control owns its script, so the old one is released before it is overwritten.
  ReleaseScript(mScript);
  mScript = std::move(script);
}

void ZControl_Expression::ParseLabel() {
  const std::wstring& label = get_Label();
  const LabelForm form = ClassifyLabel(label);
  // Only the macro form fills the tokens again, so those of an earlier label must go first.
  mTokens.clear();
  mScriptLabel = form == kScriptLabel;
  if (form == kMacroText && !label.empty()) {
    mTokens = get_Owner()->ParseMacros(label);
    // A lone field macro is bound as a column, so its value is formatted by the column's own type
    // and not as expanded text.
    if (mTokens.size() == 1 && mTokens[0].kind == ZPropertyField::kField) SetFieldName(mTokens[0].name);
  }
  mFieldText = form == kQueryLabel || (mTokens.size() == 1 && mTokens[0].kind == ZPropertyField::kField);
  // This reads the new tokens, so it has to follow the parsing.
  mPerRecord = ComputeEvaluatedPerRecord();
}

bool ZControl_Expression::ComputeEvaluatedPerRecord() {
  // Script and query labels have no tokens and therefore count as per record. The clashes below
  // are only logged; the text is still made when the page is drawn.
  if (!HasKind(mTokens, {ZPropertyField::kPageTotal})) return true;
  if (HasKind(mTokens, {ZPropertyField::kField, ZPropertyField::kRecordNumber, ZPropertyField::kRecordCount})) {
    get_Owner()->LogError(L"$(pagetotal) can't be used into expression with cursor related macroses");
  }
  if (get_CanGrow()) get_Owner()->LogError(L"$(pagetotal) can't be used if 'can_grow' property is enabled");
  return false;
}

void ZControl_Expression::SetProperty(const std::wstring& name, const LT::LSceneProperty& value) {
  // The base stores the value first, because ParseLabel reads the label back from the control.
  ZControl_FieldBase<ZControl_TextBase>::SetProperty(name, value);
  if (name == LT::key::label) {
    // A script label set now is not compiled: it shows nothing, as the loader alone compiles.
    ParseLabel();
    ForgetFixedHeight();
    MarkReportDirty();
  }
}

const std::wstring& ZControl_Expression::GetText(ZControlInstance* p) {
  if (p && !mPerRecord) {
    // The text is replaced at each call, so the returned reference is good only until the next one
    // for this instance.
    ExpandNow(p);
    return *p->displayText;
  }
  return ZControl_TextBase::GetText(p);
}

void ZControl_Expression::PrepareInstance(ZControlInstance* p) {
  ZControl_TextBase::PrepareInstance(p);
  if (mPerRecord) EvaluateText(p);
}

// A text made for the record is empty when that text is, so that print_if_empty false leaves
// out a field that is NULL for the record. A page-total text exists only when the page is
// drawn; a label without tokens is empty unless it names a field.
bool ZControl_Expression::IsEmpty(ZControlInstance* p) {
  if (!mPerRecord) return false;
  const bool madeForRecord = !mTokens.empty() || mFieldText || (mScriptLabel && mScript.IsRunnable());
  // With no record, or nothing made for it, the label alone decides.
  if (!p || !madeForRecord) return get_FieldName().empty() && mTokens.empty();
  return EvaluateText(p).empty();
}

bool ZControl_Expression::GetRuleValue(ZControlInstance* p, double& value) {
  if (!p || !mPerRecord) return false;  // a page-total text does not exist before drawing
  // Called for its effect: it fills the instance's source text before the base class works out the
  // number.
  EvaluateText(p);
  return ZControl::GetRuleValue(p, value);
}

void ZControl_Expression::ExpandNow(ZControlInstance* p) {
  std::wstring text = get_Owner()->ExpandMacros(mTokens);
  LT::ReplaceChar(text, L'\t', L' ');
  p->displayText = MakeRecordText(std::move(text));
  p->sourceText = p->displayText;
}

const std::wstring& ZControl_Expression::EvaluateText(ZControlInstance* p) {
  if (!p) return ZControl_TextBase::GetText(nullptr);
  if (!mPerRecord) {
    ExpandNow(p);
  } else if (!p->displayText) {
    if (mFieldText) {
      p->displayText = FormatFieldText(p->sourceText);
    } else if (mScriptLabel && mScript.IsRunnable()) {
      RunScript(p);
    } else {
      EvaluateTokens(p);
    }
  }
  return *p->displayText;
}

void ZControl_Expression::RunScript(ZControlInstance* p) {
  std::wstring text;
  if (I_ControlScript* context = get_Owner()->get_ScriptContext()) {
    ZScriptValue result = context->RunScriptFunction(mScript, this);
    // null and undefined show as no text, as a NULL field does, not as the words.
    if (!result.IsException() && !result.IsNothing()) text = context->ToText(result);
    // The value is released only after its text has been taken, and also when the script failed.
    context->ReleaseValue(result);
  }
  p->sourceText = MakeRecordText(std::move(text));
  p->displayText = HasFormat() ? MakeRecordText(FormatText(*p->sourceText, kTextKind)) : p->sourceText;
}

void ZControl_Expression::EvaluateTokens(ZControlInstance* p) {
  if (mTokens.empty()) {
    // The empty text is stored rather than left unset, so that EvaluateText can dereference it.
    p->displayText = MakeRecordText(std::wstring());
    p->sourceText.reset();
    return;
  }
  const int32_t kind = mTokens[0].kind;
  // A lone date or time macro keeps its typed value, so a pattern applies to the date itself.
  // Within a longer text it is expanded as text by the code further down.
  if (mTokens.size() == 1 &&
      (kind == ZPropertyField::kDate || kind == ZPropertyField::kDateTime || kind == ZPropertyField::kTime)) {
    I_ControlReport& owner = *get_Owner();
    const fbl::smart_ptr<fbl::I_Value> value = kind == ZPropertyField::kDate       ? owner.get_GenerationDate()
                                               : kind == ZPropertyField::kDateTime ? owner.get_GenerationDateTime()
                                                                                   : owner.get_GenerationTime();
    const int valueKind = kind == ZPropertyField::kDate       ? kDateKind
                          : kind == ZPropertyField::kDateTime ? kDateTimeKind
                                                              : kTimeKind;
    p->sourceText = MakeRecordText(value ? LockedValueText(*value) : std::wstring());
    p->displayText = p->sourceText;
    if (value && HasFormat()) {
      // A value that cannot be formatted shows as its plain text.
      if (auto formatted = fbl::zsql::FormatValue(valueKind, value, get_Pattern(), get_Kind(), get_LocaleName())) {
        p->displayText = MakeRecordText(std::move(*formatted));
      }
    }
    return;
  }
  // The source keeps its tabs; only the display text gets blanks for them.
  p->sourceText = MakeRecordText(get_Owner()->ExpandMacros(mTokens));
  if (!HasFormat()) {
    p->displayText = WithoutTabs(p->sourceText);
    return;
  }
  std::wstring text = FormatText(*p->sourceText, GetFieldValueKind());
  LT::ReplaceChar(text, L'\t', L' ');
  p->displayText = MakeRecordText(std::move(text));
}

bool ZControl_Expression::HasFormat() { return !get_Pattern().empty() || get_Kind() != 0; }

std::wstring ZControl_Expression::FormatText(std::wstring text, int valueKind) {
  fbl::smart_ptr<fbl::I_Value> value;
  {
    // The lock covers making the value and ends with this block, before the formatter is called.
    StGlobalEngineLock lock;
    value = fbl::smart_ptr<fbl::I_Value>(new fbl::Value_string);
    value->put_String(text);
  }
  auto formatted = fbl::zsql::FormatValue(valueKind, value, get_Pattern(), get_Kind(), get_LocaleName());
  // When formatting fails the text is shown as it came in.
  if (!formatted) return text;
  LT::ReplaceChar(*formatted, L'\t', L' ');
  return std::move(*formatted);
}
