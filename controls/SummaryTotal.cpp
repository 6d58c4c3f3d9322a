#include "controls/SummaryTotal.h"

#include <limits>

namespace {

using Property = LT::LSceneProperty;

bool IsNumber(const Property& value) { return value.GetType() == Property::kInt || value.GetType() == Property::kDouble; }

Property Add(const Property& total, const Property& value) {
  if (total.GetType() == Property::kInt && value.GetType() == Property::kInt) {
    const int64_t sum = int64_t{total.GetInt()} + value.GetInt();
    if (sum >= std::numeric_limits<int32_t>::min() && sum <= std::numeric_limits<int32_t>::max()) {
      return Property(static_cast<int32_t>(sum));
    }
    return Property(static_cast<double>(sum));
  }
  if (IsNumber(total) && IsNumber(value)) return Property(total.GetDouble() + value.GetDouble());
  if (total.GetType() == Property::kText) return Property(total.GetString() + value.GetString());
  return total;
}

template <class T>
int Order(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

int Compare(const Property& a, const Property& b) {
  if (a.GetType() != b.GetType()) {
    if (IsNumber(a) && IsNumber(b)) return Order(a.GetDouble(), b.GetDouble());
    return Order(a.GetType(), b.GetType());
  }
  switch (a.GetType()) {
    case Property::kBool: return Order(a.GetBool(), b.GetBool());
    case Property::kInt: return Order(a.GetInt(), b.GetInt());
    case Property::kDouble: return Order(a.GetDouble(), b.GetDouble());
    case Property::kText: return a.GetString().compare(b.GetString());
    default: return 0;
  }
}

}  // namespace

void ZSummaryTotal::Restart() {
  mCount = 0;
  mTotal = Property();
}

void ZSummaryTotal::Add(const Property& value) {
  ++mCount;
  if (mType == kCount) return;
  if (mTotal.IsEmpty()) {
    mTotal = value;
    return;
  }
  switch (mType) {
    case kAverage:
    case kSum:
      mTotal = ::Add(mTotal, value);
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
  if (mType == kAverage && !mTotal.IsEmpty() && mCount != 0) {
    return Property(mTotal.GetDouble() / static_cast<double>(mCount));
  }
  return mTotal;
}
