#pragma once

#include <cstddef>
#include <string>

#include <pugixml.hpp>

namespace LT {

// Collects the XML library's output, saved as wide characters, in a wide string.
class xml_wstring_writer : public pugi::xml_writer {
 public:
  explicit xml_wstring_writer(std::wstring& target) : mTarget(&target) {}
  // `size` counts bytes; a wide character is sizeof(wchar_t) of them (four here).
  void write(const void* data, size_t size) override;

 private:
  std::wstring* mTarget;
};

}  // namespace LT
