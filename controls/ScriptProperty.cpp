/*
 * Splits a script property into language and script, telling its stored forms apart by the first
 * character alone.
 */
#include "controls/ScriptProperty.h"

#include "LT/tree/LContainer.h"

LT::XmlLoadResult ReadScriptProperty(const std::wstring& text, int32_t& kind, fbl::String& script) {
  // Reset first, so a failed load leaves no script from an earlier use of the outputs.
  kind = kScriptNone;
  script = fbl::String();
  if (text.empty()) return {};
  if (text[0] != L'<') {
    kind = kScriptSql;
    script = text;
    return {};
  }
  LT::LContainer tree;
  LT::XmlLoadResult loaded = tree.LoadXml(text);
  if (!loaded) return loaded;
  kind = tree.GetInt(L"/lang", kScriptJavaScript);
  script = tree.GetString(L"/script");
  return loaded;
}
