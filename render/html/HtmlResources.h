#pragma once

#include <string>

#include "LT/net/ResourceAccess.h"
#include "render/html/HtmlContainer.h"

namespace LT {
class LBitmapCache;
}

namespace zhtml {

// What an HTML block may read, and from where. A block's text often comes from data, which
// can name anything, so: data: addresses always; http and https addresses under the host's
// resource policy (time-outs, size cap, fetch budget); local files only below a folder that
// the caller names (the folder of a document it gave by path), never through "file:" or
// another scheme. Through the report's picture cache when there is one.
struct HtmlSettings {
  int fontSize = 12;
  std::string family;        // UTF-8; empty: the built-in default
  std::string fileFolder;    // local files only below it; empty: none
  LT::LBitmapCache* cache = nullptr;  // not owned
};

class HtmlResources final : public I_HtmlResources {
 public:
  explicit HtmlResources(HtmlSettings settings);

  int DefaultFontSize() const override { return mSettings.fontSize; }
  const char* DefaultFamily() const override { return mSettings.family.empty() ? nullptr : mSettings.family.c_str(); }
  LT::LBitmap LoadPicture(const std::string& url) override;
  std::string ReadStyleSheet(const std::string& url) override;

  // Whether a resolved address may be read, and how: as a data: address, from the web, or
  // as a local file below the named folder.
  enum class Kind { kRefused, kData, kWeb, kFile };
  Kind Classify(const std::string& url) const;
  // The bytes of a resolved address that Classify finds a local file; empty for any other.
  std::vector<uint8_t> ReadFile(const std::string& url) {
    return Classify(url) == Kind::kFile ? Read(url, Kind::kFile) : std::vector<uint8_t>();
  }

 private:
  std::vector<uint8_t> Read(const std::string& url, Kind kind);
  LT::ResourceAccess& Access();

  HtmlSettings mSettings;
  std::string mRealFolder;  // the folder with its links resolved; empty: no files
  LT::ResourceAccess mOwnAccess;
};

// The bytes of a data: address: Base64 after ";base64,", else the text with its %XX escapes
// decoded.
std::vector<uint8_t> DataURLBytes(const std::string& url);

}  // namespace zhtml
