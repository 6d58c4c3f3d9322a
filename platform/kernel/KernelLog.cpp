#include "platform/kernel/KernelLog.h"

#include <mutex>

#include "platform/shared/ReportsMode.h"

namespace fbl {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

KernelLogSink& Sink() {
  static KernelLogSink sink;
  return sink;
}

}  // namespace

void LogReportMessage(const char* title, const String& text, bool /*flush*/) {
  if (gReportsMode.load() == 0) return;
  std::lock_guard<std::mutex> guard(SinkMutex());
  if (Sink()) Sink()(title ? title : "", text);
}

void SetKernelLogSink(KernelLogSink sink) {
  std::lock_guard<std::mutex> guard(SinkMutex());
  Sink() = std::move(sink);
}

}  // namespace fbl
