#pragma once

#include <string>

namespace LT {

// Element content: & ' " < > as entities, a line feed as <BR>. The text ends at a 0 character,
// as the other outputs draw it, and control characters other than tab and carriage return
// are left out: they draw nothing there and make the document invalid; everything else
// unchanged.
std::wstring EscapeHtmlText(const std::wstring& text);
// An attribute value between double quotes: " & ' < > as entities, and every character
// below 32 or above 127 as a decimal reference of its code point.
std::wstring EscapeHtmlAttribute(const std::wstring& text);
// A font family for a CSS declaration inside a style attribute: letters, digits, blanks,
// '-', '_' and characters beyond ASCII stay; every other character is a CSS escape, so the
// family can end neither the declaration nor the attribute, and so is a digit or '-' that
// starts a word, which would make the family no identifier and the declaration void.
std::wstring CssFontFamily(const std::wstring& family);

}  // namespace LT
