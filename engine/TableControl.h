#pragma once

#include <string>

#include "engine/NestedControl.h"

// A grid of rows from a query of its own per record of its band: header, body rows, footer
// and total, written as a nested report (engine/TableTemplate.h) and generated like a
// sub-report. Any property change lets the nested report go; the next generation writes it
// again from the changed properties, with the same query.
class ZControl_Table final : public ZControl_Nested {
 public:
  ZControl_Table(I_ControlReport* owner, ZPropertyMap&& properties);

  int get_Type() const override;
  void Load() override { BuildTableReport(); }
  void SetProperty(const std::wstring& name, const LT::LSceneProperty& value) override;
  void BuildLinks() override { BuildTableReport(); }

  // Makes the nested report and its query; nothing while there is one.
  void BuildTableReport();
  // The nested report's definition.
  std::wstring FillTableReportTemplate();

 protected:
  void LoadChild() override { BuildTableReport(); }

 private:
  bool Flag(std::wstring_view name, bool absent) const;
  std::wstring Text(std::wstring_view name, const wchar_t* absent = L"") const;
};

// The columns of a table without "columns": a, b and c of equal width.
const std::wstring& GetDefaultTableColumns();
