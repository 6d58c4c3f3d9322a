#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace LT {

// Pointer to character `index`, or to a shared zero character past the end.
const wchar_t* CharAt(const std::wstring& text, size_t index);
bool StartsWith(const std::wstring& text, const std::wstring& prefix);
bool EndsWith(const std::wstring& text, const std::wstring& suffix);
bool HasPrefix(const std::wstring& text, const std::wstring& prefix);
bool HasPrefix(const std::wstring& text, const wchar_t* prefix);

// Edits in place.
std::wstring& Trim(std::wstring& text);
void EraseAt(std::wstring& text, size_t position, size_t count);
void CutRight(std::wstring& text, size_t count);
void RemoveChar(std::wstring& text, wchar_t c);
void ReplaceChar(std::wstring& text, wchar_t from, wchar_t to);
// Both scan on after each inserted text, so a replacement is never replaced again.
size_t ReplaceCharByString(std::wstring& text, wchar_t c, const std::wstring& replacement);
size_t ReplaceAll(std::wstring& text, const std::wstring& needle, const std::wstring& replacement);

// At most `count` characters from `start`; empty when start is at or past the end.
std::wstring SubString(const std::wstring& text, size_t start, size_t count);
// Pieces between separators, empty ones kept; nothing follows a trailing separator.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator);

}  // namespace LT
