#include "LT/image/LBitmapCache.h"

#include <utility>

namespace LT {

namespace {

constexpr std::wstring_view kDataPrefix = L"data:";

uint64_t PictureBytes(const LBitmap& bitmap) {
  cairo_surface_t* surface = bitmap.GetSurface();
  if (!surface) return 0;
  return static_cast<uint64_t>(cairo_image_surface_get_stride(surface)) *
         static_cast<uint64_t>(cairo_image_surface_get_height(surface));
}

}  // namespace

LBitmapCache::LBitmapCache(size_t maxEntries, uint64_t maxBytes) : mMaxEntries(maxEntries), mMaxBytes(maxBytes) {}

LBitmap LBitmapCache::Load(const std::wstring& source) {
  LBitmap bitmap;
  const size_t comma = source.find(L',');
  if (source.compare(0, kDataPrefix.size(), kDataPrefix) == 0 && comma != std::wstring::npos) {
    bitmap.LoadFromBase64(source.substr(comma + 1));
  } else {
    bitmap.LoadFromFile(source);
  }
  return bitmap;
}

LBitmap LBitmapCache::GetBitmap(const std::wstring& source) {
  if (const auto found = mIndex.find(source); found != mIndex.end()) {
    mOrder.splice(mOrder.begin(), mOrder, found->second);
    return found->second->bitmap;
  }
  LBitmap bitmap = Load(source);
  const uint64_t bytes = PictureBytes(bitmap) + source.size() * sizeof(wchar_t);
  mOrder.push_front({source, bitmap, bytes});
  mIndex.emplace(mOrder.front().source, mOrder.begin());
  mBytes += bytes;
  Trim();
  return bitmap;
}

void LBitmapCache::Trim() {
  // The newest entry stays even when it alone is over the limit: its caller holds it anyway.
  while (mOrder.size() > 1 && (mOrder.size() > mMaxEntries || mBytes > mMaxBytes)) {
    const Entry& last = mOrder.back();
    mBytes -= last.bytes;
    mIndex.erase(last.source);
    mOrder.pop_back();
  }
}

}  // namespace LT
