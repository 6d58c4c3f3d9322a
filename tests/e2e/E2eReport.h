#pragma once

#include <filesystem>
#include <string>

#include "support/DefinitionBuilder.h"

namespace zrtest {

// A small report definition written for one test: A4 in report units of 4 to the millimetre
// (840 by 1188), bands stacked in the order they are added, each control placed in the band
// added last (y from the band's top).
class E2eReport {
 public:
  explicit E2eReport(const std::wstring& name, const Entries& reportProperties = {});
  // "pageheader", "reportbody", "reportfooter", ...; height in report units.
  E2eReport& Band(const std::wstring& type, int height, const Entries& properties = {});
  // A control of that type ("label", "field", "picture", ...) named `name`.
  E2eReport& Add(const std::wstring& type, const std::wstring& name, int x, int y, int width, int height,
                 const Entries& properties = {});
  // A value at the top of the definition, beside the controls ("/queryID").
  E2eReport& TopLevel(const std::wstring& path, const std::wstring& value) {
    mBuilder.Value(path, value);
    return *this;
  }
  // The definition as XML text, and written to a file as UTF-8.
  std::wstring Xml() const;
  void Write(const std::filesystem::path& file) const;

 private:
  std::wstring NextNode(const std::wstring& name);

  DefinitionBuilder mBuilder;
  Entries mReport;
  int mNodes = 0;
  int mBandTop = 0;  // where the band added last starts
  int mBottom = 0;   // where the next band starts
};

}  // namespace zrtest
