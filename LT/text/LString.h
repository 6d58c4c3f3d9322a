#pragma once

#include <string>

namespace LT {

// The toolkit's wide string: std::wstring under its own name, accepted wherever a
// std::wstring is expected. One code point per wchar_t.
class LString : public std::wstring {
 public:
  using std::wstring::wstring;
  LString() = default;
  LString(const std::wstring& text) : std::wstring(text) {}             // NOLINT
  LString(std::wstring&& text) noexcept : std::wstring(std::move(text)) {}  // NOLINT
};

// One process-wide empty text; getters hand it out for missing texts, so a reference to it
// stays valid for the life of the process.
const std::wstring& GetEmptyString();

}  // namespace LT
