#include "engine/DataBinding.h"

#include "LT/tree/LContainer.h"

void ReadDataBinding(std::wstring text, std::wstring& dataSource, std::wstring& query, std::wstring& parameters,
                     std::wstring* diagram) {
  LT::LContainer tree;
  // A binding cut short by a fault could hold half a query: it counts as no binding.
  if (text.empty() || !tree.LoadXml(std::move(text))) tree.Clear();
  dataSource = tree.GetString(L"/datasource");
  query = tree.GetString(L"/query");
  parameters = tree.GetString(L"/params");
  if (diagram) *diagram = tree.GetString(L"/diagram");
}
