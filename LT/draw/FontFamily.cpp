#include "LT/draw/FontFamily.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

namespace LT {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The families fontconfig tries for a request of that family (none: a request of no family),
// in its order.
std::vector<std::string> SubstitutedFamilies(const std::string* family, PatternPtr* prepared = nullptr) {
  PatternPtr request(FcPatternCreate());
  if (family) FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str()));
  FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
  FcDefaultSubstitute(request.get());
  std::vector<std::string> families;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(request.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    families.emplace_back(reinterpret_cast<const char*>(name));
  }
  if (prepared) *prepared = std::move(request);
  return families;
}

// Family names compare as fontconfig compares them: blanks left out, ASCII letters in any case.
std::string Folded(const std::string& name) {
  std::string folded;
  for (const char c : name) {
    if (c == ' ') continue;
    folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return folded;
}

bool SameFamily(const std::string& a, const std::string& b) { return Folded(a) == Folded(b); }

}  // namespace

// fontconfig hands every family a font. A family it knows nothing about keeps its name first
// and then gets the default list; a family it knows gets its stand-ins before that list, and a
// generic name is replaced by its list. So the family is had when the matched font bears its
// name, when the name was replaced, or when the match ranks before the default list starts.
bool HasFontFamily(const std::string& family) {
  if (family.empty()) return true;
  const std::vector<std::string> defaults = SubstitutedFamilies(nullptr);
  PatternPtr request;
  const std::vector<std::string> tried = SubstitutedFamilies(&family, &request);
  if (tried.empty() || !SameFamily(tried[0], family)) return true;
  FcResult result = FcResultNoMatch;
  const PatternPtr match(FcFontMatch(nullptr, request.get(), &result));
  if (!match) return false;
  size_t defaultsStart = tried.size();
  if (!defaults.empty()) {
    for (size_t i = 1; i < tried.size(); ++i) {
      if (SameFamily(tried[i], defaults[0])) {
        defaultsStart = i;
        break;
      }
    }
  }
  FcChar8* name = nullptr;
  for (int m = 0; FcPatternGetString(match.get(), FC_FAMILY, m, &name) == FcResultMatch; ++m) {
    const std::string matched(reinterpret_cast<const char*>(name));
    if (SameFamily(matched, family)) return true;
    for (size_t i = 1; i < defaultsStart; ++i) {
      if (SameFamily(tried[i], matched)) return true;
    }
  }
  return false;
}

std::string DrawnFontFamily(const std::string& family) {
  PatternPtr request;
  SubstitutedFamilies(&family, &request);
  FcResult result = FcResultNoMatch;
  const PatternPtr match(FcFontMatch(nullptr, request.get(), &result));
  FcChar8* name = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch) return std::string();
  return reinterpret_cast<const char*>(name);
}

}  // namespace LT
