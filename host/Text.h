#pragma once

#include <exception>
#include <string>

namespace zrhost {

// The command line and the terminal speak UTF-8; the engine speaks wide text.
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& text);

// A readable text for an error of any kind: the engine's errors with their code.
std::string DescribeError(const std::exception& error);
// The same, but with the code alone when `shown` (what the user reads beside it) holds the
// error's text already, so each error reaches the user once.
std::string DescribeError(const std::exception& error, const std::string& shown);

}  // namespace zrhost
