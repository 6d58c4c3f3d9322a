#include "platform/kernel/KernelLog.h"

#include <memory>
#include <mutex>

#include "platform/shared/ReportsMode.h"

namespace fbl {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

// Shared, so an entry being written keeps the sink it took while another thread replaces it.
std::shared_ptr<const KernelLogSink>& Sink() {
  static std::shared_ptr<const KernelLogSink> sink;
  return sink;
}

// Set while this thread is inside the sink: what the sink's own calls log goes nowhere,
// instead of coming back to it for ever.
thread_local bool tInsideSink = false;

}  // namespace

// The sink runs without the lock: one that calls into the library (a query, a new sink, a
// log entry) hung the process on it.
void LogReportMessage(const char* title, const String& text, bool /*flush*/) {
  if (gReportsMode.load() == 0 || tInsideSink) return;
  std::shared_ptr<const KernelLogSink> sink;
  {
    std::lock_guard<std::mutex> guard(SinkMutex());
    sink = Sink();
  }
  if (!sink || !*sink) return;
  tInsideSink = true;
  try {
    (*sink)(title ? title : "", text);
  } catch (...) {
    tInsideSink = false;
    throw;
  }
  tInsideSink = false;
}

void SetKernelLogSink(KernelLogSink sink) {
  auto shared = sink ? std::make_shared<const KernelLogSink>(std::move(sink)) : nullptr;
  std::lock_guard<std::mutex> guard(SinkMutex());
  Sink() = std::move(shared);
}

}  // namespace fbl
