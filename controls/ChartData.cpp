/*
 * Reads a chart's definition in two levels: the control's "data" XML holds entries /Data0, /Data1
 * and so on, and the text of each entry is XML again, which LoadItem parses into a tree of its
 * own. Macro expansion and error logging go through the owner; without one, texts stay as written
 * and errors are dropped.
 */
#include "controls/ChartData.h"

#include <cstdio>
#include <string>
#include <unordered_map>

#include "LT/control/I_LControl.h"
#include "LT/props/PropertyKeys.h"
#include "LT/text/Utf8.h"
#include "controls/ControlReport.h"

namespace {

std::wstring ItemPath(uint64_t n) { return L"/Data" + std::to_wstring(n); }

}  // namespace

zsChartData::zsChartData(I_ControlReport* owner, const LT::I_LControl& control,
                         fbl::smart_ptr<fbl::zsql::I_DataSource> source)
    : mOwner(owner), mControl(control), mSource(std::move(source)) {
  const std::wstring& xml = mControl.GetProperty(LT::key::data).GetString();
  if (!xml.empty()) (void)mDefinition.LoadXml(xml);
}

zsChartData::~zsChartData() {
  for (const std::wstring& name : mTempFiles) std::remove(LT::ToUtf8String(name).c_str());
}

std::wstring zsChartData::GetDataItem(uint64_t n) const { return mDefinition.GetString(ItemPath(n)); }

bool zsChartData::ItemExists(uint64_t n) const { return mDefinition.Exists(ItemPath(n)); }

// False means a missing item, which ends the callers' loops. An item with empty text still counts
// as present and leaves a cleared tree, so a reused tree keeps nothing of the item before.
bool zsChartData::LoadItem(uint64_t n, LT::LContainer& item) const {
  if (!ItemExists(n)) return false;
  item.Clear();
  const std::wstring xml = GetDataItem(n);
  if (!xml.empty()) (void)item.LoadXml(xml);
  return true;
}

// A missing item 0 or an unknown type name counts as "2d".
EChartType zsChartData::GetChartType() const {
  static const std::unordered_map<std::wstring, EChartType> types = {
      {L"2d", kChart2D}, {L"func2d", kChartFunc2D}, {L"func3d", kChartFunc3D}, {L"script", kChartScript}};
  LT::LContainer item;
  if (!LoadItem(0, item)) return kChart2D;
  const auto found = types.find(item.GetString(L"/Type"));
  return found == types.end() ? kChart2D : found->second;
}

std::vector<std::wstring> zsChartData::TakeTempFiles() { return std::exchange(mTempFiles, {}); }

std::wstring zsChartData::ExpandText(const std::wstring& text) const {
  return mOwner ? mOwner->ExpandMacros(mOwner->ParseMacros(text)) : text;
}

// Macros are expanded one at a time because each value has to be bound apart from the SQL around
// it. Without an owner or a source the text comes back unexpanded, with null binds.
ZChartQuery zsChartData::ExpandQuery(const std::wstring& text) const {
  if (!mOwner || !mSource) return {text, nullptr};
  return BindChartQuery(mOwner->ParseMacros(text), *mSource,
                        [this](const ZPropertyField& macro) { return mOwner->ExpandMacros({macro}); });
}

void zsChartData::LogError(const std::wstring& text) const {
  if (mOwner) mOwner->LogError(text);
}
