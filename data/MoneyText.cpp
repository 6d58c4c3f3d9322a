/*
 * Works on the digits of a money text alone: one function counts the fraction digits in the text
 * of the amount 1, and the other uses such a count to place the point and a leading minus.
 */
#include "data/MoneyText.h"

namespace fbl::zsql {
namespace {

std::wstring Digits(const std::wstring& text) {
  std::wstring digits;
  for (wchar_t c : text) {
    if (c >= L'0' && c <= L'9') digits.push_back(c);
  }
  return digits;
}

}  // namespace

std::wstring MoneyDecimalText(const std::wstring& text, int digits) {
  std::wstring whole = Digits(text);
  if (whole.empty()) return whole;
  const size_t fraction = static_cast<size_t>(digits > 0 ? digits : 0);
  // Pads so that a digit stands before the point: with `digits` 2, "5" becomes "005" and then
  // "0.05".
  if (whole.size() <= fraction) whole.insert(0, fraction + 1 - whole.size(), L'0');
  std::wstring out = text.find_first_of(L"-(") != std::wstring::npos ? L"-" : L"";
  out += whole.substr(0, whole.size() - fraction);
  if (fraction > 0) out += L"." + whole.substr(whole.size() - fraction);
  return out;
}

int MoneyFractionDigits(const std::wstring& textOfOne) {
  const std::wstring digits = Digits(textOfOne);
  if (digits.empty() || digits[0] != L'1' || digits.find_first_not_of(L'0', 1) != std::wstring::npos) return 2;
  return static_cast<int>(digits.size()) - 1;
}

}  // namespace fbl::zsql
