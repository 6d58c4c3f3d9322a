#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "LT/draw/LCairoDC.h"
#include "platform/print/PrinterDevice.h"

namespace LT {

// Draws a print job on a printer device: the first page is started at construction, NewPage
// ends a page and starts the next, Finish ends the last page and the job and releases the
// device. Coordinates count from the paper's edge when the caller passes the device's
// negated printable-area offsets.
class LWin32PrintingDC : public LCairoDC {
 public:
  LWin32PrintingDC(int32_t width, int32_t height, int32_t offsetX, int32_t offsetY,
                   std::unique_ptr<fbl::print::I_PrinterDevice> printer);
  // A context dropped unfinished (an error half way through a job) still ends its page and
  // its job, so that the printer is not left with an open document.
  ~LWin32PrintingDC() override;

  void NewPage() override;
  // Only the first call acts.
  void Finish() override;
  // Drops the job unsent (a failure half way through it): the printer gets nothing.
  void Abandon();

  // After Finish: whether the printer took the job, and the reason when not.
  bool JobAccepted() const { return mAccepted; }
  const std::string& GetPrintError() const { return mError; }

 private:
  std::unique_ptr<fbl::print::I_PrinterDevice> mPrinter;
  bool mAccepted = false;
  std::string mError;
};

}  // namespace LT
