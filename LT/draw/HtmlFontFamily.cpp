#include "LT/draw/HtmlFontFamily.h"

#include <map>
#include <mutex>

#include "LT/draw/FontFamily.h"
#include "LT/draw/HtmlEscape.h"
#include "LT/text/Utf8.h"

namespace LT {
namespace {

// A fontconfig match per text element would cost more than the element; the families of a
// run are few, and the bound keeps families from data from growing the map without end.
constexpr size_t kMaxRemembered = 256;

std::wstring FamilyList(const std::wstring& family) {
  const std::string utf8 = ToUtf8String(family);
  if (!family.empty() && HasFontFamily(utf8)) return CssFontFamily(family);
  std::wstring list = family.empty() ? std::wstring() : CssFontFamily(family) + L',';
  const std::wstring drawn = FromUtf8(DrawnFontFamily(utf8));
  if (!drawn.empty() && drawn != family) list += CssFontFamily(drawn) + L',';
  return list + L"sans-serif";
}

}  // namespace

std::wstring CssFontFamilyList(const std::wstring& family) {
  static std::mutex mutex;
  static std::map<std::wstring, std::wstring> remembered;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = remembered.find(family);
    if (found != remembered.end()) return found->second;
  }
  std::wstring list = FamilyList(family);
  const std::lock_guard<std::mutex> lock(mutex);
  if (remembered.size() < kMaxRemembered) remembered.emplace(family, list);
  return list;
}

}  // namespace LT
