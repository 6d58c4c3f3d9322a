#include "engine/ParentReportLink.h"

#include <map>

namespace {

// One lock per data source in use, found by its address; a lock lives while a turn holds it.
std::shared_ptr<std::recursive_mutex> SourceMutex(const void* source) {
  static std::mutex registryMutex;
  static std::map<const void*, std::weak_ptr<std::recursive_mutex>> registry;
  std::lock_guard<std::mutex> guard(registryMutex);
  for (auto it = registry.begin(); it != registry.end();) it = it->second.expired() ? registry.erase(it) : std::next(it);
  std::weak_ptr<std::recursive_mutex>& entry = registry[source];
  std::shared_ptr<std::recursive_mutex> mutex = entry.lock();
  if (!mutex) entry = mutex = std::make_shared<std::recursive_mutex>();
  return mutex;
}

}  // namespace

ZParentReportLink::Turn::Turn(const ZParentReportLink& link)
    : mMutex(link.mSource ? SourceMutex(link.mSource.get()) : nullptr) {
  if (mMutex) mLock = std::unique_lock<std::recursive_mutex>(*mMutex);
}

void ZParentReportLink::Set(fbl::smart_ptr<fbl::zsql::I_DataSource> source, fbl::zsql::I_ReportLink* report) {
  Clear();
  if (!source) return;
  mSource = std::move(source);
  mReport = report;
  Relink();
}

void ZParentReportLink::Relink() {
  const Turn turn(*this);
  if (mSource) mSource->SetParentReport(mReport);
}

void ZParentReportLink::Clear() {
  {
    const Turn turn(*this);  // waits for a run of another report on the source to end
    if (mSource && mSource->GetParentReport() == mReport) mSource->SetParentReport(nullptr);
  }
  mSource.reset();
  mReport = nullptr;
}
