#include "engine/ParentReportLink.h"

void ZParentReportLink::Set(fbl::smart_ptr<fbl::zsql::I_DataSource> source, fbl::zsql::I_ReportLink* report) {
  Clear();
  if (!source) return;
  mSource = std::move(source);
  mReport = report;
  Relink();
}

void ZParentReportLink::Relink() {
  if (mSource) mSource->SetParentReport(mReport);
}

void ZParentReportLink::Clear() {
  if (mSource && mSource->GetParentReport() == mReport) mSource->SetParentReport(nullptr);
  mSource.reset();
  mReport = nullptr;
}
