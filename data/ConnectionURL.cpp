/*
 * Turns a connection text of key=value pairs into a map. ParseURL works on a shrinking copy: it
 * cuts at the first '=', reads the key before it and the value after it, erases what both used,
 * and repeats until no '=' or no value is left. Pairs read before that point are kept.
 */
#include "data/ConnectionURL.h"

namespace fbl::zsql {

namespace {

bool IsSeparator(wchar_t c) { return c == L' ' || c == L'\t' || c == L',' || c == L';'; }
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsKeyChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

wchar_t Unescape(wchar_t c) {
  switch (c) {
    case L'b': return L'\b';
    case L'f': return L'\f';
    case L'n': return L'\n';
    case L'r': return L'\r';
    case L't': return L'\t';
    default: return c;
  }
}

}  // namespace

// Separators before the key are skipped and one after it ends it, so ", Host " gives "host". Only
// ASCII letters are folded, independent of locale.
std::wstring ReadConnectionKey(const std::wstring& rest, size_t length) {
  std::wstring key;
  for (size_t i = 0; i < length && i < rest.size(); ++i) {
    const wchar_t c = rest[i];
    if (IsSeparator(c)) {
      if (key.empty()) continue;
      break;
    }
    if (!IsKeyChar(c)) break;  // whatever follows, up to the '=', is not part of the key
    key.push_back(c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c);
  }
  return key;
}

ConnectionValue ReadConnectionValue(const std::wstring& rest) {
  ConnectionValue value;
  bool started = false, quoted = false, escape = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    const wchar_t c = rest[i];
    if (escape) {
      value.text.push_back(Unescape(c));
      escape = false;
    } else if (c == L'\'') {
      if (started && quoted) {
        value.found = true;
        value.last = i;
        return value;
      }
      started = quoted = true;
    } else if (!started && IsBlank(c)) {
      continue;
    } else if (c == L'\\' && quoted) {
      // Only quoted text has escapes; an unquoted C:\data keeps its backslash.
      escape = true;
    } else if (started && !quoted && IsSeparator(c)) {
      value.found = true;
      value.last = i - 1;  // the separator stays in the rest
      return value;
    } else {
      value.text.push_back(c);
      started = true;
    }
  }
  // A quote left open runs to the end of the text and still counts as found.
  value.found = started;
  value.last = rest.empty() ? 0 : rest.size() - 1;
  return value;
}

void NormalizeConnectionKey(std::wstring& key) {
  if (key == L"connect_timeout") {
    key = L"timeout";
  } else if (key == L"db") {
    key = L"dbname";
  } else if (key == L"pass" || key == L"passw") {
    key = L"password";
  } else if (key == L"pipe") {
    key = L"socket";
  }
}

ConnectionParams ParseURL(const std::wstring& text) {
  ConnectionParams params;
  std::wstring rest = text;
  for (;;) {
    const size_t equals = rest.find(L'=');
    if (equals == std::wstring::npos) return params;
    std::wstring key = ReadConnectionKey(rest, equals);
    rest.erase(0, equals + 1);
    ConnectionValue value = ReadConnectionValue(rest);
    if (!value.found) return params;
    // For "'db1' port=5" last is 4, so five characters go and " port=5" remains.
    rest.erase(0, value.last + 1);
    NormalizeConnectionKey(key);
    // Keys are folded first, so of "db=a dbname=b" the later one wins and dbname is "b".
    params[key] = std::move(value.text);
  }
}

}  // namespace fbl::zsql
