/*
 * Finds parameter references in query texts and substitutes, lists or tests for them. The
 * replacing functions share one scanner, ReplaceReferences, which hands each parsed reference to a
 * callback that supplies a text or declines. ApplyBindingParameters first works through the
 * parameters of the tree, then puts defaults into what is left. Value references go through the
 * I_ValueWriter, raw ones are pasted directly. The writer is called in parameter order, not in the
 * order of the text.
 */
#include "engine/ParameterMacros.h"

#include <algorithm>
#include <array>
#include <set>
#include <cwctype>

#include "LT/text/TextUtils.h"
#include "LT/tree/LContainer.h"
#include "engine/QueryState.h"

namespace {

// The bracket belongs to the marker, so a search for "$P(" does not stop at "$P!(".
const std::wstring kValueMarker = L"$P(";
const std::wstring kRawMarker = L"$P!(";

// One reference found in a text: where it lies (its closing ')' included) and its body.
struct Reference {
  size_t begin = 0;
  // One past the ')': "$P(a)" standing at 2 gives 7, and end - begin is the length to replace.
  size_t end = 0;
  // Keeps its quotes, so callers compare it with a quoted form or strip them first.
  std::wstring name;
  std::wstring fallback;  // the default after '='
  bool hasDefault = false;  // an '=' stands in the body, even with nothing after it
};

std::wstring Trimmed(std::wstring text) { return LT::Trim(text); }

// The reference whose marker stands at `at`; false when no ')' follows it.
bool ReadReference(const std::wstring& text, size_t at, Reference& out) {
  const size_t close = text.find(L')', at);
  if (close == std::wstring::npos) return false;
  const size_t open = text.find(L'(', at) + 1;  // the body starts after the marker's bracket
  const std::wstring body = Trimmed(text.substr(open, close > open ? close - open : 0));
  // The first '=' splits: "$P(a = x=1)" has the name "a" and the default "x=1".
  const size_t equals = body.find(L'=');
  out.begin = at;
  out.end = close + 1;
  out.name = Trimmed(body.substr(0, equals));
  out.fallback = equals == std::wstring::npos ? std::wstring() : Trimmed(body.substr(equals + 1));
  out.hasDefault = equals != std::wstring::npos;
  return true;
}

// Replaces each reference found after `marker` for which `replace` gives a text; the scan goes
// on after the inserted text and ends at the first reference without a ')'. False then.
template <typename Replace>
bool ReplaceReferences(std::wstring& text, const std::wstring& marker, Replace&& replace) {
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(marker, from);
    if (at == std::wstring::npos) return true;
    Reference ref;
    if (!ReadReference(text, at, ref)) return false;
    std::wstring replacement;
    if (replace(ref, replacement)) {
      text.replace(ref.begin, ref.end - ref.begin, replacement);
      // Skipping the inserted text keeps a value that itself holds the marker from being expanded
      // again in this pass, which might never end.
      from = at + replacement.size();
    } else {
      // One step on, not past the ')', so a marker inside the declined reference's body is still
      // visited.
      from = at + 1;
    }
  }
}

std::array<std::wstring, 3> NameForms(const std::wstring& name) {
  return {name, L"'" + name + L"'", L"\"" + name + L"\""};
}

// An empty rest fails, which keeps "", "+" and "5." from passing as numbers.
bool AllOf(const std::wstring& text, size_t from, int (*test)(wint_t)) {
  if (from >= text.size()) return false;
  for (size_t i = from; i < text.size(); ++i) {
    if (!test(static_cast<wint_t>(text[i]))) return false;
  }
  return true;
}

bool IsWholeNumber(const std::wstring& text) {
  const size_t digits = !text.empty() && (text[0] == L'+' || text[0] == L'-') ? 1 : 0;
  return AllOf(text, digits, std::iswdigit);
}

// "-1.5" splits into "-1" and "5"; ".5" fails because a whole number must stand before the point.
bool IsDecimalNumber(const std::wstring& text) {
  const size_t point = text.find(L'.');
  if (point == std::wstring::npos) return IsWholeNumber(text);
  return IsWholeNumber(text.substr(0, point)) && AllOf(text, point + 1, std::iswdigit);
}

}  // namespace

bool IsLiteralOfKind(uint32_t kind, const std::wstring& value) {
  switch (kind) {
    case ZParameter::kBoolean:
      return value == L"true" || value == L"false" || value == L"1" || value == L"0";
    case ZParameter::kInteger:
      return IsWholeNumber(value);
    case ZParameter::kDecimal:
      return IsDecimalNumber(value);
    default:
      return false;
  }
}

std::wstring FormatParameterLiteral(uint32_t kind, const std::wstring& value,
                                    const fbl::zsql::I_LiteralStyle& style) {
  return IsLiteralOfKind(kind, value) ? value : style.QuoteText(value);
}

std::wstring ZLiteralWriter::Write(uint32_t kind, const std::wstring& value) {
  return FormatParameterLiteral(kind, value, mStyle);
}

void ReplaceParameter(std::wstring& text, const std::wstring& name, const std::wstring& value, uint32_t kind,
                      bool valueEmpty, I_ValueWriter& writer) {
  for (const std::wstring& form : NameForms(name)) {
    const bool closed = ReplaceReferences(text, kValueMarker + form, [&](const Reference& ref, std::wstring& out) {
      // The search text has no closing bracket, so looking for "a" also stops at "$P(ab)";
      // comparing the whole name drops that hit.
      if (ref.name != form) return false;
      out = writer.Write(kind, valueEmpty ? ref.fallback : value);
      return true;
    });
    // An unclosed value reference skips the raw pass for this form; the remaining forms are still
    // tried.
    if (!closed) continue;
    ReplaceReferences(text, kRawMarker + form, [&](const Reference& ref, std::wstring& out) {
      if (ref.name != form) return false;
      out = valueEmpty ? ref.fallback : value;
      return true;
    });
  }
}

std::wstring ApplyBindingParameters(const std::wstring& query, const std::wstring& parameterText,
                                    I_ValueWriter& writer) {
  std::wstring result = query;
  LT::LContainer tree;
  // An empty or malformed tree applies no parameter, which leaves the references to the default
  // passes below.
  if (!parameterText.empty() && tree.LoadXml(parameterText)) {
    for (const std::wstring& node : tree.GetNodeNames(false)) {
      tree.SetCurrentPath(node);
      const std::wstring& value = tree.GetString(L"Value");
      ReplaceParameter(result, tree.GetString(L"Name"), value, tree.GetInt(L"Type", ZParameter::kText),
                       value.empty(), writer);
    }
  }
  // Must follow the loop, since it accepts whatever name is left. The kind of an unlisted
  // parameter is unknown, so the default of "$P(n=5)" is written as text, not as a number.
  ReplaceReferences(result, kValueMarker, [&](const Reference& ref, std::wstring& out) {
    out = writer.Write(ZParameter::kText, ref.fallback);
    return true;
  });
  ReplaceReferences(result, kRawMarker, [](const Reference& ref, std::wstring& out) {
    out = ref.fallback;
    return true;
  });
  return result;
}

std::vector<std::wstring> ParametersWithoutValue(const std::wstring& text, const std::wstring& parameterText) {
  std::set<std::wstring> named;
  LT::LContainer tree;
  if (!parameterText.empty() && tree.LoadXml(parameterText)) {
    for (const std::wstring& node : tree.GetNodeNames(false)) {
      tree.SetCurrentPath(node);
      // A parameter listed with an empty value counts as named too.
      named.insert(tree.GetString(L"Name"));
    }
  }
  std::vector<std::wstring> names;
  for (const std::wstring* marker : {&kValueMarker, &kRawMarker}) {
    // The callback declines each reference, so the scanner only walks the text; the copy is there
    // because it takes a changeable string.
    std::wstring scanned = text;
    ReplaceReferences(scanned, *marker, [&](const Reference& ref, std::wstring&) {
      std::wstring name = ref.name;
      for (wchar_t quote : {L'\'', L'"'}) {
        if (name.size() > 2 && name.front() == quote && name.back() == quote) name = name.substr(1, name.size() - 2);
      }
      if (!name.empty() && !ref.hasDefault && !named.count(name) &&
          std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(std::move(name));
      }
      return false;
    });
  }
  return names;
}

std::vector<std::wstring> CollectParameterReferences(const std::wstring& text) {
  std::vector<std::wstring> names;
  for (const std::wstring* marker : {&kValueMarker, &kRawMarker}) {
    // The body moves `at` past the ')', so unlike a declined reference in ReplaceReferences,
    // markers inside the brackets are not visited.
    for (size_t at = text.find(*marker); at != std::wstring::npos; at = text.find(*marker, at)) {
      const size_t close = text.find(L')', at);
      if (close == std::wstring::npos) break;
      const size_t open = at + marker->size();
      std::wstring body = Trimmed(text.substr(open, close > open ? close - open : 0));
      for (wchar_t quote : {L'\'', L'"'}) {
        // "$P('a')" loses its quotes, but "$P('a' = 1)" keeps them, as its body does not end in a
        // quote.
        if (body.size() > 2 && body.front() == quote && body.back() == quote) body = body.substr(1, body.size() - 2);
      }
      if (!body.empty()) names.push_back(std::move(body));
      at = close + 1;
    }
  }
  return names;
}

void ReplaceParameterReference(std::wstring& text, const std::wstring& name, const std::wstring& replacement) {
  // Only the unquoted form is matched, and the replacement goes in as it stands, without a writer.
  ReplaceReferences(text, kValueMarker + name, [&](const Reference& ref, std::wstring& out) {
    out = replacement;
    return ref.name == name;
  });
}

void ReplaceRawParameterReference(std::wstring& text, const std::wstring& name, const std::wstring& replacement) {
  ReplaceReferences(text, kRawMarker + name, [&](const Reference& ref, std::wstring& out) {
    out = replacement;
    return ref.name == name;
  });
}

// A marker counts when a blank, '=' or ')' follows it: "$P(a" is no reference to "ab".
bool MentionsParameter(const std::wstring& text, const std::wstring& name) {
  for (const std::wstring& form : NameForms(name)) {
    for (const std::wstring* kind : {&kValueMarker, &kRawMarker}) {
      const std::wstring marker = *kind + form;
      for (size_t at = text.find(marker); at != std::wstring::npos; at = text.find(marker, at + 1)) {
        const size_t after = at + marker.size();
        if (after >= text.size()) break;
        const wchar_t c = text[after];
        // No ')' is looked for, so an unclosed "$P(a = 1" counts as a mention.
        if (std::iswspace(static_cast<wint_t>(c)) || c == L'=' || c == L')') return true;
      }
    }
  }
  return false;
}
