#include "LT/image/JpegErrors.h"

namespace LT {
namespace {

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (a truncated file, a bad marker) do not stop decoding and are not shown.
void DropMessage(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InstallJpegErrors(JpegErrorManager& manager) {
  jpeg_error_mgr* err = jpeg_std_error(&manager.pub);
  err->error_exit = JumpBack;
  err->output_message = DropMessage;
  return err;
}

}  // namespace LT
