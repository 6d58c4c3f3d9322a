#include "LT/image/LBitmapCache.h"

#include <utility>

namespace LT {

namespace {

constexpr std::wstring_view kDataPrefix = L"data:";
constexpr size_t kMaxHashEntries = 4096;
// A picture decoded to learn whether it is one is kept at its own size only when small: a
// large one is likely drawn smaller, and decoded again at that size.
constexpr uint64_t kMaxKeptOnFirstDecode = uint64_t{16} << 20;

uint64_t PixelBytes(const LBitmap& bitmap) {
  cairo_surface_t* surface = bitmap.GetSurface();
  if (!surface) return 0;
  return static_cast<uint64_t>(cairo_image_surface_get_stride(surface)) *
         static_cast<uint64_t>(cairo_image_surface_get_height(surface));
}

}  // namespace

std::vector<uint8_t> ReadPictureSource(const std::wstring& source, ResourceAccess& access) {
  const size_t comma = source.find(L',');
  if (source.compare(0, kDataPrefix.size(), kDataPrefix) == 0 && comma != std::wstring::npos) {
    return Base64PictureBytes(source.substr(comma + 1));
  }
  return access.Read(source);
}

LBitmapCache::LBitmapCache(size_t maxEntries, uint64_t maxBytes, ResourceAccess::Log log)
    : mMaxEntries(maxEntries), mMaxBytes(maxBytes), mAccess(std::move(log)) {}

LBitmap LBitmapCache::Load(const std::wstring& source) {
  ResourceAccess access;
  LEncodedPicture picture;
  picture.bytes = ReadPictureSource(source, access);
  return DecodePicture(picture);
}

LBitmap LBitmapCache::GetBitmap(const std::wstring& source) { return Decode(GetEncoded(source)); }

LEncodedPictureRef LBitmapCache::GetEncoded(const std::wstring& source) {
  if (const auto found = mSources.find(source); found != mSources.end()) {
    mOrder.splice(mOrder.begin(), mOrder, found->second);
    return found->second->encoded;
  }
  const LEncodedPictureRef picture = Keep(ReadPictureSource(source, mAccess));
  Push({source, picture, LBitmap(), {}, source.size() * sizeof(wchar_t) + picture->bytes.size()});
  return picture;
}

LEncodedPictureRef LBitmapCache::FindEqual(const std::vector<uint8_t>& bytes, uint64_t hash) {
  const auto [first, last] = mByHash.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    LEncodedPictureRef held = it->second.lock();
    if (held && held->bytes == bytes) return held;
  }
  return nullptr;
}

LEncodedPictureRef LBitmapCache::Keep(std::vector<uint8_t> bytes) {
  if (LEncodedPictureRef same = FindEqual(bytes, PictureHash(bytes))) return same;
  LBitmap decoded;
  LEncodedPictureRef picture = MakeEncodedPicture(std::move(bytes), decoded);
  // The table of equal pictures only saves memory; what it holds of pictures gone is pruned.
  if (mByHash.size() >= kMaxHashEntries) {
    std::erase_if(mByHash, [](const auto& item) { return item.second.expired(); });
    if (mByHash.size() >= kMaxHashEntries) mByHash.clear();
  }
  mByHash.emplace(picture->hash, picture);
  if (picture->hasPicture && PixelBytes(decoded) <= kMaxKeptOnFirstDecode) {
    AddDecoded(picture, {picture.get(), 0, 0}, decoded);
  }
  return picture;
}

LBitmap LBitmapCache::Decode(const LEncodedPictureRef& picture, int boxWidth, int boxHeight) {
  if (!picture || !picture->hasPicture) return LBitmap();
  // A box the picture fits in needs no copy of its own.
  const bool shrink = ShrinksInto(*picture, boxWidth, boxHeight);
  const DecodedKey key{picture.get(), shrink ? boxWidth : 0, shrink ? boxHeight : 0};
  if (const auto found = mDecoded.find(key); found != mDecoded.end()) {
    mOrder.splice(mOrder.begin(), mOrder, found->second);
    return found->second->decoded;
  }
  const LBitmap decoded = DecodePicture(*picture, key.boxWidth, key.boxHeight);
  AddDecoded(picture, key, decoded);
  return decoded;
}

void LBitmapCache::AddDecoded(const LEncodedPictureRef& picture, const DecodedKey& key, const LBitmap& decoded) {
  // The entry holds the encoded picture, so its address names no other while it is kept.
  Push({std::wstring(), picture, decoded, key, PixelBytes(decoded) + decoded.GetSource().size()});
}

void LBitmapCache::StartRun() {
  mAccess.StartRun();
  for (auto it = mOrder.begin(); it != mOrder.end();) {
    const auto next = std::next(it);
    if (!it->source.empty() && !it->encoded->hasPicture) Erase(it);
    it = next;
  }
}

void LBitmapCache::Push(Entry entry) {
  mOrder.push_front(std::move(entry));
  Entry& added = mOrder.front();
  if (added.source.empty()) {
    mDecoded.emplace(added.key, mOrder.begin());
  } else {
    mSources.emplace(added.source, mOrder.begin());
  }
  mBytes += added.bytes;
  Trim();
}

void LBitmapCache::Erase(Order::iterator at) {
  mBytes -= at->bytes;
  if (at->source.empty()) {
    mDecoded.erase(at->key);
  } else {
    mSources.erase(at->source);
  }
  mOrder.erase(at);
}

void LBitmapCache::Trim() {
  // The newest entry stays even when it alone is over the limit: its caller holds it anyway.
  while (mOrder.size() > 1 && (mOrder.size() > mMaxEntries || mBytes > mMaxBytes)) Erase(std::prev(mOrder.end()));
}

}  // namespace LT
