#include "controls/SummaryTotal.h"

#include <algorithm>
#include <clocale>
#include <limits>

#include "platform/shared/Value.h"

namespace {

using Property = LT::LSceneProperty;
using LT::LDecimal;

// The exact number a value is: an int, or a text of a decimal number.
std::optional<LDecimal> ExactOf(const Property& value) {
  if (value.GetType() == Property::kInt) return LDecimal(value.GetInt());
  if (value.GetType() == Property::kText) return LDecimal::Parse(value.GetString());
  return std::nullopt;
}

bool IsNumber(const Property& value) {
  return value.GetType() == Property::kInt || value.GetType() == Property::kDouble || ExactOf(value).has_value();
}

// A text counts as the decimal number it starts with, as SQLite's SUM and AVG count texts:
// "12 apples" is 12, "3e1 cats" 30; "pear", "inf" and "0x1A" are 0.
Property AsNumber(const Property& value) {
  if (value.GetType() != Property::kText) return value;
  double number = 0.0;
  return Property(fbl::ParseNumberText(value.GetString(), number) ? number : 0.0);
}

Property Add(const Property& total, const Property& value) {
  if (total.GetType() == Property::kInt && value.GetType() == Property::kInt) {
    const int64_t sum = int64_t{total.GetInt()} + value.GetInt();
    if (sum >= std::numeric_limits<int32_t>::min() && sum <= std::numeric_limits<int32_t>::max()) {
      return Property(static_cast<int32_t>(sum));
    }
    return Property(static_cast<double>(sum));
  }
  if (IsNumber(total) && IsNumber(value)) return Property(total.GetDouble() + value.GetDouble());
  return total;
}

template <class T>
int Order(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

int Compare(const Property& a, const Property& b) {
  const std::optional<LDecimal> x = ExactOf(a), y = ExactOf(b);
  if (x && y) return LDecimal::Compare(*x, *y);
  if (IsNumber(a) && IsNumber(b)) return Order(a.GetDouble(), b.GetDouble());
  // A decimal text ranks as a number.
  const auto rank = [](const Property& p) { return IsNumber(p) ? Property::kDouble : p.GetType(); };
  if (rank(a) != rank(b)) return Order(rank(a), rank(b));
  switch (a.GetType()) {
    case Property::kBool: return Order(a.GetBool(), b.GetBool());
    case Property::kText: return a.GetString().compare(b.GetString());
    default: return 0;
  }
}

wchar_t DecimalPoint() {
  const lconv* lc = std::localeconv();
  return lc && lc->decimal_point && lc->decimal_point[0] ? static_cast<wchar_t>(lc->decimal_point[0]) : L'.';
}

// An int when it is a whole number of that range, its digits otherwise.
Property ExactProperty(const LDecimal& value) {
  const std::optional<int64_t> whole = value.Whole();
  if (whole && *whole >= std::numeric_limits<int32_t>::min() && *whole <= std::numeric_limits<int32_t>::max()) {
    return Property(static_cast<int32_t>(*whole));
  }
  return Property(value.ToText(DecimalPoint()));
}

constexpr int kQuotientDigits = 16;

// Digits before the point ("0.25" has none).
int IntegerDigits(const LDecimal& value) {
  const std::wstring text = value.ToText();
  int digits = 0;
  for (wchar_t c : text) {
    if (c == L'.') break;
    if (c >= L'1' && c <= L'9') ++digits;
    else if (c == L'0' && digits > 0) ++digits;
  }
  return digits;
}

}  // namespace

void ZSummaryTotal::Restart() {
  mCount = 0;
  mTotal = Property();
  mExact.reset();
  mInexact = false;
}

void ZSummaryTotal::Add(const Property& value) {
  ++mCount;
  if (mType == kCount) return;
  if (mType == kAverage || mType == kSum) {
    const std::optional<LDecimal> exact = ExactOf(value);
    if (!exact) {
      mInexact = true;
    } else if (!mInexact) {
      mExact = mExact ? LDecimal::Add(*mExact, *exact) : exact;
      mInexact = !mExact;
    }
  }
  if (mTotal.IsEmpty()) {
    mTotal = mType == kAverage || mType == kSum ? AsNumber(value) : value;
    return;
  }
  switch (mType) {
    case kAverage:
    case kSum:
      mTotal = ::Add(mTotal, AsNumber(value));
      break;
    case kMaximum:
      if (Compare(value, mTotal) > 0) mTotal = value;
      break;
    case kMinimum:
      if (Compare(value, mTotal) < 0) mTotal = value;
      break;
    default:
      break;
  }
}

Property ZSummaryTotal::Result() const {
  if (mType == kCount) {
    if (mCount <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return Property(static_cast<int32_t>(mCount));
    return Property(static_cast<double>(mCount));
  }
  const bool exact = mExact && !mInexact;
  if (mType == kAverage && !mTotal.IsEmpty() && mCount != 0) {
    if (exact) {
      if (auto average = LDecimal::Divide(*mExact, mCount, std::max(6, mExact->Scale()))) {
        // As many places as a double's 16 digits give the quotient (at least six, at least
        // the values' own), so a pattern of many places shows the average SQL gives; a
        // quotient too long for that keeps the shorter one.
        const int places = kQuotientDigits - IntegerDigits(*average);
        if (places > average->Scale()) {
          if (auto finer = LDecimal::Divide(*mExact, mCount, places)) average = finer;
        }
        // No zeros beyond the values' own places.
        std::wstring text = average->ToText(DecimalPoint());
        const size_t keep = text.size() - static_cast<size_t>(average->Scale() - mExact->Scale());
        while (text.size() > keep && text.back() == L'0') text.pop_back();
        if (!text.empty() && text.back() == DecimalPoint()) text.pop_back();
        return Property(std::move(text));
      }
    }
    return Property(mTotal.GetDouble() / static_cast<double>(mCount));
  }
  if (mType == kSum && exact) return ExactProperty(*mExact);
  return mTotal;
}
