#include "platform/kernel/KernelLog.h"

#include <cstdio>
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

void LogReportMessage(const char* title, const String& text, bool flush) {
  if (gReportsMode.load() == 0) return;
  const std::string heading = title ? title : "";
  std::lock_guard<std::mutex> guard(SinkMutex());
  if (Sink()) {
    Sink()(heading, text);
    return;
  }
  std::fprintf(stderr, "zreport kernel: %s: %s\n", heading.c_str(), text.getBufferA("UTF-8").c_str());
  if (flush) std::fflush(stderr);
}

void SetKernelLogSink(KernelLogSink sink) {
  std::lock_guard<std::mutex> guard(SinkMutex());
  Sink() = std::move(sink);
}

}  // namespace fbl
