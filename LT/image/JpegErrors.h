#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace LT {

// libjpeg ends every error by calling error_exit; ours jumps back to the caller's setjmp.
// The function holding the setjmp must keep objects with destructors out of its frame.
struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Standard error manager with the jump installed and libjpeg's messages dropped.
jpeg_error_mgr* InstallJpegErrors(JpegErrorManager& manager);

}  // namespace LT
