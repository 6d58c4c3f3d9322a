#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "LT/image/EncodedPicture.h"
#include "LT/image/LBitmap.h"
#include "LT/net/ResourceAccess.h"

namespace LT {

// The pictures of a report and its nested reports, shared by its picture and HTML controls.
//
// Two kinds of entry share one bounded least-recently-used order: a source (a file path, an
// address, or a data: URL with Base64) with the encoded picture read from it, read once and
// kept even when it gives no picture, so it is not tried again; and the decoded copy of an
// encoded picture, one per picture however many records show it. Pages hold encoded
// pictures only; beyond the entry count or the byte total (pixels, encoded bytes, source
// texts) the oldest entries go, and a decoded copy that went is decoded again when asked.
// Files and addresses are read through the cache's resource access, under the host's policy.
// One thread at a time uses a cache.
class LBitmapCache {
 public:
  static constexpr size_t kMaxEntries = 1024;
  static constexpr uint64_t kMaxBytes = uint64_t{256} << 20;

  explicit LBitmapCache(size_t maxEntries = kMaxEntries, uint64_t maxBytes = kMaxBytes,
                        ResourceAccess::Log log = {});
  LBitmapCache(const LBitmapCache&) = delete;
  LBitmapCache& operator=(const LBitmapCache&) = delete;

  // The source's picture, decoded; an empty picture when it cannot be loaded.
  LBitmap GetBitmap(const std::wstring& source);
  // The source's picture as it was read; never null.
  LEncodedPictureRef GetEncoded(const std::wstring& source);
  // Bytes from a record as an encoded picture; equal bytes give the same one while any holds it.
  LEncodedPictureRef Keep(std::vector<uint8_t> bytes);
  // The decoded picture, from the cache or decoded again; empty for null or no picture.
  // With a box (both sides above 0), a picture larger than the box is shrunk in proportion
  // to fit it, and only that copy is kept: a picture drawn small costs its drawn size.
  LBitmap Decode(const LEncodedPictureRef& picture, int boxWidth = 0, int boxHeight = 0);

  // A new report run: the policy and the time for fetching anew, and sources that gave no
  // picture are tried again.
  void StartRun();

  // Loads a source as the cache does, without keeping it: "data:" and a ',' give the Base64
  // text after the first ','; anything else is a file path or a web address.
  static LBitmap Load(const std::wstring& source);

  // The cache's reading of files and addresses, for other resources of the same report
  // (an HTML block's style sheets) under the same policy and fetch budget.
  ResourceAccess& access() { return mAccess; }

  size_t size() const { return mOrder.size(); }
  uint64_t bytes() const { return mBytes; }

 private:
  // A decoded copy: the picture and the box it was shrunk for (0 by 0: its own size).
  struct DecodedKey {
    const LEncodedPicture* picture;
    int boxWidth, boxHeight;
    bool operator==(const DecodedKey&) const = default;
  };
  struct DecodedKeyHash {
    size_t operator()(const DecodedKey& k) const {
      return std::hash<const void*>()(k.picture) ^ (static_cast<size_t>(k.boxWidth) * 31 + static_cast<size_t>(k.boxHeight));
    }
  };
  struct Entry {
    std::wstring source;         // empty for a decoded copy
    LEncodedPictureRef encoded;  // the source's picture, or the one decoded
    LBitmap decoded;
    DecodedKey key;
    uint64_t bytes;
  };
  using Order = std::list<Entry>;

  LEncodedPictureRef FindEqual(const std::vector<uint8_t>& bytes, uint64_t hash);
  void AddDecoded(const LEncodedPictureRef& picture, const DecodedKey& key, const LBitmap& decoded);
  void Push(Entry entry);
  void Erase(Order::iterator at);
  void Trim();

  size_t mMaxEntries;
  uint64_t mMaxBytes;
  uint64_t mBytes = 0;
  ResourceAccess mAccess;
  Order mOrder;  // most recently used first
  std::unordered_map<std::wstring_view, Order::iterator> mSources;  // views into the entries' sources
  std::unordered_map<DecodedKey, Order::iterator, DecodedKeyHash> mDecoded;
  std::unordered_multimap<uint64_t, std::weak_ptr<const LEncodedPicture>> mByHash;
};

// The bytes of a "data:" URL's Base64 text, or of a file or address through `access`.
std::vector<uint8_t> ReadPictureSource(const std::wstring& source, ResourceAccess& access);

}  // namespace LT
