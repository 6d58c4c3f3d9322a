#include "engine/NestedControl.h"

#include <algorithm>
#include <stdexcept>

#include "LT/props/PropertyKeys.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "engine/ReportPage.h"

namespace {

// An independent child starts on a page of its own and the owner goes on on the next one.
// An empty page the owner left at the end is dropped first, so none stays behind.
void GenerateIndependent(ZReport& owner, ZReport& child) {
  ZRootGenerationState& root = owner.RootGen();
  std::vector<ZReport*>& stack = root.independentReports;
  stack.push_back(&child);
  auto pop = [&stack, &child] {
    const auto found = std::find(stack.rbegin(), stack.rend(), &child);
    if (found != stack.rend()) stack.erase(std::next(found).base());
  };
  if (root.currentPage && root.currentPage->Items().empty() && !root.pages.empty() &&
      root.pages.back() == root.currentPage) {
    root.pages.pop_back();
    root.currentPage = nullptr;
  }
  try {
    child.NewPage(true);
    child.PreprocessAllPages(0);
  } catch (...) {
    pop();
    throw;
  }
  pop();
  owner.NewPage(true);
}

}  // namespace

ZControl_Nested::ZControl_Nested(I_ControlReport* owner, ZPropertyMap&& properties)
    : ZControl(owner, std::move(properties)) {}

ZControl_Nested::~ZControl_Nested() = default;

ZReport& ZControl_Nested::Owner() const { return static_cast<ZReport&>(*get_Owner()); }

void ZControl_Nested::Reset() {
  if (!mChild) return;
  if (mChild->data->reportBand) mChild->data->reportBand->Reset();
  for (const std::unique_ptr<ZControl>& control : mChild->data->controls) control->Reset();
}

void ZControl_Nested::CheckStackRoom() {
  const uintptr_t base = Owner().RootGen().stackBase;
  if (base == 0) return;  // the system did not tell: no guard
  // The frame address, not a local's: sanitizers may keep locals on a stack of their own.
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  const uintptr_t room = here > base ? (here - base) & ~uintptr_t{3} : 0;
  if (room >= kLeastNestingStack) return;
  Owner().LogError(L"Recursion too deep: " + GetName());
  throw std::runtime_error("Recursion too deep");
}

void ZControl_Nested::MakeChild(std::wstring&& definition) {
  CheckStackRoom();
  ZReport& owner = Owner();
  mChild = std::make_unique<ZReport>(owner.get_Project(), nullptr, std::move(definition), &owner);
}

void ZControl_Nested::ApplyLimits() {
  if (!mChild) return;
  mChild->settings.maxPages = GetIntProperty(LT::key::max_pages, 10000);
  mChild->settings.maxRecords = GetIntProperty(LT::key::max_records, 0);
}

void ZControl_Nested::RetireChild() {
  ZReport& root = *Owner().get_Root();
  if (mChild) root.retiredReports.push_back(std::move(mChild));
  Owner().MarkDirty();
  root.MarkDirty();
}

void ZControl_Nested::PassParameters(uint32_t record) {
  ZReport& owner = Owner();
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = owner.query.cursor;
  const std::wstring linked = mLinks.QueryFor(cursor, record, owner);
  const fbl::smart_ptr<fbl::zsql::BindValues> binds = mLinks.BindsFor(cursor, record);
  const std::wstring query = mLinks.OrderedQuery(linked, mChild->get_DataSource().get(), binds);
  // A raw value changes the query text, and with it the columns the child's controls found.
  if (mLinks.HasRaw()) mChild->ResetFieldBindings();
  mChild->SetMainQuery(query, mLinks.Parameters(), binds);
}

bool ZControl_Nested::Generate(uint32_t record) {
  if (!mChild) LoadChild();
  if (!mChild) return false;
  PassParameters(record);
  ZReport& child = *mChild;
  const int64_t origin = IsIndependent() ? 0
                                         : int64_t{Owner().gen.horizontalOrigin} + get_Position().x -
                                               child.pageSetup.leftMargin;
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>& cursor = child.query.cursor;
  if (!get_PrintIfEmpty() && (!cursor || cursor->get_RecordCount() == 0)) return false;
  if (IsIndependent()) {
    GenerateIndependent(Owner(), child);
  } else {
    child.PreprocessAllPages(fbl::SaturateToInt32(origin));
  }
  return true;
}
