/*
 * Loads a property's tree text and, since nothing is returned, tells of a fault only through the
 * report's log.
 */
#include "engine/PropertyTree.h"

#include "engine/Report.h"

void LoadPropertyTree(ZReport& report, std::wstring_view property, const std::wstring& text, LT::LContainer& tree) {
  const LT::XmlLoadResult result = tree.LoadXml(text);
  if (result) return;
  report.LogError(L"Property \"" + std::wstring(property) + L"\" holds a malformed tree: " + result.Describe());
}
