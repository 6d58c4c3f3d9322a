#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/BindLiterals.h"

// Parameter references in query texts. "$P(" name ")" stands for the value as an SQL value of
// the parameter's kind, "$P!(" name ")" for the value text pasted as it is. The reference
// ends at the first ')' after it; inside it "name = default" gives a default, and the name
// may be written in single or double quotes. No blank may follow the '('.

// How the value of a value reference is written into a query.
class I_ValueWriter {
 public:
  virtual std::wstring Write(uint32_t kind, const std::wstring& value) = 0;

 protected:
  ~I_ValueWriter() = default;
};

// Writes values as SQL literals of the target's quoting style.
class ZLiteralWriter final : public I_ValueWriter {
 public:
  explicit ZLiteralWriter(const fbl::zsql::I_LiteralStyle& style) : mStyle(style) {}
  std::wstring Write(uint32_t kind, const std::wstring& value) override;

 private:
  const fbl::zsql::I_LiteralStyle& mStyle;
};

// True when the value is a literal of its kind: a whole number for kind 4, a decimal number
// for kind 5, true, false, 1 or 0 for kind 0. Other kinds have no literals.
bool IsLiteralOfKind(uint32_t kind, const std::wstring& value);
// The SQL text of a value: a literal of its kind bare, anything else quoted as text.
std::wstring FormatParameterLiteral(uint32_t kind, const std::wstring& value,
                                    const fbl::zsql::I_LiteralStyle& style = fbl::zsql::StandardLiteralStyle());

// Substitutes every reference of one parameter (each of the three name forms). With
// valueEmpty set a reference gets its own default instead of the value.
void ReplaceParameter(std::wstring& text, const std::wstring& name, const std::wstring& value, uint32_t kind,
                      bool valueEmpty, I_ValueWriter& writer);
// The query with the parameters of a parameter tree substituted, then every remaining value
// reference replaced by its default as text and every raw reference by its default.
std::wstring ApplyBindingParameters(const std::wstring& query, const std::wstring& parameterText,
                                    I_ValueWriter& writer);
// The names of the references, value or raw, that neither give a default nor are named in
// the parameter tree: those a query would run with as empty. Each name once, quotes removed.
std::vector<std::wstring> ParametersWithoutValue(const std::wstring& text, const std::wstring& parameterText);
// The names of the references in a text: the value references in text order, then the raw
// ones, with repeats; quotes around a name are removed, a default stays.
std::vector<std::wstring> CollectParameterReferences(const std::wstring& text);
// Replace the value references, resp. the raw references, of the plain name.
void ReplaceParameterReference(std::wstring& text, const std::wstring& name, const std::wstring& replacement);
void ReplaceRawParameterReference(std::wstring& text, const std::wstring& name, const std::wstring& replacement);
// True when the text refers to the parameter in any of its forms.
bool MentionsParameter(const std::wstring& text, const std::wstring& name);
