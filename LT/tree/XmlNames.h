#pragma once

#include <string>
#include <string_view>

// Element names of the tree's XML form. They are wider than XML names: a name may begin with
// a digit or '^', and five marks U+0001..U+0005 stand for characters no name can hold.
namespace LT {

bool IsXmlNameStart(wchar_t c);
bool IsXmlNameChar(wchar_t c);
// True when the reader accepts the name: not empty, a valid first character, valid others.
bool IsReadableXmlName(std::wstring_view name);

// A path segment as an element name, with blank, '/', '>', '?' and the control characters
// (and '!', which reading gives back for them) replaced by their marks.
std::wstring SegmentToXmlName(std::wstring_view segment);
// An element name as a path segment: the marks back, other control characters as blanks.
std::wstring XmlNameToSegment(std::wstring_view name);

}  // namespace LT
