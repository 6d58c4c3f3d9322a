#pragma once

#include <string>

// How texts reach a gnuplot script and its data files without becoming gnuplot syntax.

// A gnuplot double-quoted string whose quotes, backslashes, backquotes, '@', '$', ';' and
// single quotes are octal escapes, so the command line holds none of the characters that
// gnuplot substitutes before it parses (backquotes, macros); line breaks become blanks, since
// they would end the command. (Single-quoted strings cannot hold two quotes in a row.)
std::wstring GnuplotQuoted(const std::wstring& text);

// A column of a chart data file: double-quoted text with its own double quotes turned into
// single ones and tabs and line breaks into blanks; or, bare, one token (blanks, quotes and
// '#' would split or end it), "NaN" when empty.
std::wstring DataFileQuoted(const std::wstring& text);
std::wstring DataFileBare(const std::wstring& text);

// Whether a function text is a plain expression that runs nothing: no quotes or backquotes
// (strings, file names and command substitution), no ';', '@', '$' or '#', no line
// breaks, and no call of system.
bool IsPlainGnuplotExpression(const std::wstring& text);
