/*
 * Appends each chunk of output to a wide string, dropping trailing bytes that fill no whole
 * character.
 */
#include "LT/tree/xml_wstring_writer.h"

#include <cstring>

namespace LT {

void xml_wstring_writer::write(const void* data, size_t size) {
  const size_t count = size / sizeof(wchar_t);
  const size_t start = mTarget->size();
  mTarget->resize(start + count);
  std::memcpy(mTarget->data() + start, data, count * sizeof(wchar_t));
}

}  // namespace LT
