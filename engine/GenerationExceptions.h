#pragma once

#include <cstdint>
#include <exception>
#include <string>

// The column or page has no room for what is being placed. `y` is where the room ran out
// (the page's top margin plus its used height); `message` names what did not fit.
class ZColumnFullException : public std::exception {
 public:
  ZColumnFullException(int32_t y, std::wstring message) : mY(y), mMessage(std::move(message)) {}
  const char* what() const noexcept override { return "Column is full"; }
  int32_t y() const { return mY; }
  const std::wstring& message() const { return mMessage; }

 private:
  int32_t mY;
  std::wstring mMessage;
};

// A new column or page was asked for inside an open keep-together block.
class ZKeepTogetherException : public std::exception {
 public:
  const char* what() const noexcept override { return "Keep together failed"; }
};

// A new page would pass the report's page limit.
class ZPagesLimitException : public std::exception {
 public:
  const char* what() const noexcept override { return "Pages limit reached"; }
};
