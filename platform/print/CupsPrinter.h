#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/PrinterDevice.h"

namespace fbl::print {

// The moments of a job on the server at which a test can act, e.g. take the queue away: the
// job exists, and its document has begun to go.
enum class JobMoment { kCreated, kSending };
using JobObserver = std::function<void(JobMoment moment, const std::string& queue, int jobId)>;
// For tests only: called at each moment of every job this process submits; an empty one stops it.
void SetJobObserver(JobObserver observer);

// A print job for a CUPS queue: the document is drawn as PDF into memory and submitted to the
// queue when it ends. The server is the one libcups is configured for (CUPS_SERVER, client.conf).
class CupsPrinter : public I_PrinterDevice {
 public:
  // Null, with the reason in `error`, when the server knows no such queue. Options go to the
  // job as CUPS job options (copies, media ...).
  static std::unique_ptr<CupsPrinter> Open(const std::string& queue, const std::string& title,
                                           const std::map<std::string, std::string>& options, std::string& error);
  ~CupsPrinter() override;

  // The media the job's "media" option names, else the queue's default media, A4 when it
  // names none; PDF pages start at the paper's edge.
  PrinterPage GetPage() const override { return mPage; }
  cairo_surface_t* CreateSurface(double width, double height) override;
  void StartPage() override {}
  void EndPage() override {}
  bool EndDocument() override;
  const std::string& GetError() const override { return mError; }

  // The job's number on the server once submitted, else 0.
  int GetJobId() const { return mJobId; }

 private:
  CupsPrinter(std::string queue, std::string title, std::map<std::string, std::string> options, PrinterPage page);
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length);
  bool Fail(const std::string& what);

  std::string mQueue;
  std::string mTitle;
  std::map<std::string, std::string> mOptions;
  PrinterPage mPage;
  std::vector<unsigned char> mDocument;
  std::string mError;
  int mJobId = 0;
};

}  // namespace fbl::print
