#include "host/SqlScript.h"

#include <cctype>

namespace zrhost {
namespace {

// Where the quoted text or comment that starts at `at` ends (one past it); `at` itself when
// nothing starts there.
size_t SkipQuotedOrComment(const std::string& s, size_t at) {
  const char c = s[at];
  const char next = at + 1 < s.size() ? s[at + 1] : '\0';
  if (c == '-' && next == '-') {
    const size_t end = s.find('\n', at);
    return end == std::string::npos ? s.size() : end + 1;
  }
  if (c == '/' && next == '*') {
    const size_t end = s.find("*/", at + 2);
    return end == std::string::npos ? s.size() : end + 2;
  }
  char close = '\0';
  if (c == '\'' || c == '"' || c == '`') close = c;
  if (c == '[') close = ']';
  if (close == '\0') return at;
  // A doubled quote inside stands for itself and so needs no special case: the text simply
  // closes and opens again.
  const size_t end = s.find(close, at + 1);
  return end == std::string::npos ? s.size() : end + 1;
}

bool HasStatement(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const size_t skipped = SkipQuotedOrComment(s, i);
    if (skipped != i && s[i] != '-' && s[i] != '/') return true;  // a quoted text is content
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(s[i]))) return true;
    ++i;
  }
  return false;
}

}  // namespace

std::vector<std::string> SplitSqlScript(const std::string& script) {
  std::vector<std::string> statements;
  size_t start = 0;
  for (size_t i = 0; i <= script.size();) {
    if (i == script.size() || script[i] == ';') {
      std::string statement = script.substr(start, i - start);
      if (HasStatement(statement)) statements.push_back(std::move(statement));
      start = ++i;
      continue;
    }
    const size_t skipped = SkipQuotedOrComment(script, i);
    i = skipped == i ? i + 1 : skipped;
  }
  return statements;
}

}  // namespace zrhost
