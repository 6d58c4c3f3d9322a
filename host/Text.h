#pragma once

#include <exception>
#include <string>

namespace zrhost {

// The command line and the terminal speak UTF-8; the engine speaks wide text.
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& text);

// A readable text for an error of any kind: the engine's errors with their code.
std::string DescribeError(const std::exception& error);

}  // namespace zrhost
