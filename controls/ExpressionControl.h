#pragma once

#include <string>
#include <vector>

#include "controls/ControlKinds.h"
#include "controls/ControlScript.h"
#include "controls/FieldBinding.h"
#include "controls/TextBase.h"
#include "data/PropertyField.h"

// A text computed for each record from "label": a script ("{JS}" and the script), a query
// expression ("{SQL}" or "=" and the expression, which the loader turns into a computed
// column bound as the field), or a text with macros. A text that uses the page total is
// computed when the page is drawn, not when the record is prepared.
class ZControl_Expression final : public ZControl_FieldBase<ZControl_TextBase> {
 public:
  enum LabelForm { kMacroText, kScriptLabel, kQueryLabel };

  ZControl_Expression(I_ControlReport* owner, ZPropertyMap&& properties);
  ~ZControl_Expression() override;

  // What a label is, and its text after the prefix (the script or the expression).
  static LabelForm ClassifyLabel(const std::wstring& label);
  static std::wstring LabelBody(const std::wstring& label);

  int get_Type() const override { return kKindExpression; }
  bool IsEvaluatedPerRecord() override { return mPerRecord; }
  const std::wstring& GetText(ZControlInstance* p) override;
  const std::wstring& EvaluateText(ZControlInstance* p) override;
  void PrepareInstance(ZControlInstance* p) override;
  bool IsEmpty(ZControlInstance* p) override;
  void SetProperty(const std::wstring& name, const LT::LSceneProperty& value) override;
  // The computed value before formatting, read as a number.
  bool GetRuleValue(ZControlInstance* p, double& value) override;

  // The loader's compiled "{JS}" label; the control releases it.
  void SetScript(ZScriptValue script);
  const std::vector<ZPropertyField>& get_Tokens() const { return mTokens; }
  bool IsFieldText() const { return mFieldText; }

 private:
  void ParseLabel();
  bool ComputeEvaluatedPerRecord();
  void ExpandNow(ZControlInstance* p);
  void RunScript(ZControlInstance* p);
  void EvaluateTokens(ZControlInstance* p);
  // The pattern or the format kind is set.
  bool HasFormat();
  std::wstring FormatText(std::wstring text, int valueKind);

  std::vector<ZPropertyField> mTokens;
  bool mPerRecord = true;
  bool mFieldText = false;
  bool mScriptLabel = false;  // the label as it stands now is a script
  ZScriptValue mScript;
};
