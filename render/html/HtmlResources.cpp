/*
 * Decides which addresses a document may read from and fetches the bytes behind them. An address
 * is first sorted by Classify into inline data, web, local file or refused, and that kind then
 * selects the way it is read. Pictures go through the shared bitmap cache where possible, style
 * sheets are read directly, and a refused address gives an empty result rather than an error.
 */
#include "render/html/HtmlResources.h"

#include <cctype>
#include <cstdlib>

#include "LT/image/LBitmapCache.h"
#include "LT/io/Base64.h"
#include "LT/io/RegularFile.h"
#include "LT/net/DownloadURL.h"
#include "LT/net/ResourcePolicy.h"
#include "LT/text/Utf8.h"

namespace zhtml {
namespace {

// The prefix must be given in lower case, since only the text is folded.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<uint8_t> DataURLBytes(const std::string& url) {
  const size_t comma = url.find(',');
  if (comma == std::string::npos) return {};
  const std::string header = url.substr(0, comma);
  if (header.size() >= 7 && header.compare(header.size() - 7, 7, ";base64") == 0) {
    return LT::Base64DecodeA(url.c_str() + comma + 1);
  }
  std::vector<uint8_t> bytes;
  for (size_t i = comma + 1; i < url.size(); ++i) {
    // An escape needs two hex digits after the percent sign, otherwise the sign is kept as it
    // stands: "%41" becomes the byte 65, while "%4" at the end stays two characters.
    const int high = url[i] == '%' && i + 2 < url.size() ? HexDigit(url[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(url[i + 2]) : -1;
    if (low >= 0) {
      bytes.push_back(static_cast<uint8_t>(high * 16 + low));
      i += 2;
    } else {
      bytes.push_back(static_cast<uint8_t>(url[i]));
    }
  }
  return bytes;
}

HtmlResources::HtmlResources(HtmlSettings settings)
    : mSettings(std::move(settings)), mRealFolder(mSettings.fileFolder.empty() ? std::string() : LT::RealPath(mSettings.fileFolder)) {}

// The order counts: data and web addresses contain a colon themselves, so they must be recognised
// before the colon test refuses the remaining schemes. Without a folder no local file passes.
HtmlResources::Kind HtmlResources::Classify(const std::string& url) const {
  if (StartsWithNoCase(url, "data:")) return Kind::kData;
  if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) return Kind::kWeb;
  // Any other scheme, "file:" included, is refused; so is every file outside the folder.
  if (mRealFolder.empty() || url.find(':') != std::string::npos) return Kind::kRefused;
  // The file and the folder both go through RealPath, so the policy compares paths of the same
  // form.
  const std::string real = LT::RealPath(url);
  LT::ResourcePolicy below;
  below.anyFolder = false;
  below.folders = {mRealFolder};
  return !real.empty() && LT::MayReadFile(below, real) ? Kind::kFile : Kind::kRefused;
}

LT::ResourceAccess& HtmlResources::Access() { return mSettings.cache ? mSettings.cache->access() : mOwnAccess; }

std::vector<uint8_t> HtmlResources::Read(const std::string& url, Kind kind) {
  switch (kind) {
    case Kind::kData: return DataURLBytes(url);
    case Kind::kWeb:
    case Kind::kFile: return Access().Read(LT::FromUtf8(url));
    default: return {};
  }
}

LT::LBitmap HtmlResources::LoadPicture(const std::string& url) {
  const Kind kind = Classify(url);
  if (kind == Kind::kRefused) return LT::LBitmap();
  // True for web and file addresses too. Only inline data without the Base64 mark, such as
  // percent-encoded SVG, bypasses the cache and is decoded by DataURLBytes.
  const bool base64 = kind != Kind::kData || url.find(";base64,") != std::string::npos;
  // The cache keeps a picture across blocks and records; it reads data: addresses as Base64.
  if (mSettings.cache && base64) return mSettings.cache->GetBitmap(LT::FromUtf8(url));
  const std::vector<uint8_t> bytes = Read(url, kind);
  return bytes.empty() ? LT::LBitmap() : LT::LBitmap(bytes);
}

std::string HtmlResources::ReadStyleSheet(const std::string& url) {
  // A refused kind needs no test here, because Read answers it with no bytes.
  const std::vector<uint8_t> bytes = Read(url, Classify(url));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace zhtml
