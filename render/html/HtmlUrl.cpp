/*
 * Turns the address an HTML text names into one joined to a base, by working on the text alone.
 * MakeURL hands a non-null source to Resolve, which tries the forms in order and joins to the base
 * only what no earlier form has settled. DirectoryOfURL yields such a base from a document's
 * location.
 */
#include "render/html/HtmlUrl.h"

#include <string_view>

namespace zhtml {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The base up to its host: everything before the first '/' after "://" (after the start
// when it has none), or the whole base without such a slash.
std::string HostOf(const std::string& base) {
  const size_t scheme = base.find("://");
  const size_t from = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t slash = base.find('/', from);
  return slash == std::string::npos ? base : base.substr(0, slash);
}

std::string Resolve(std::string_view source, const std::string& base) {
  if (StartsWith(source, "data:")) return std::string(source);
  if (StartsWith(source, "//")) return std::string(source.substr(2));
  if (source.size() >= 2 && source.front() == '"' && source.back() == '"') {
    return Resolve(source.substr(1, source.size() - 2), base);
  }
  // "://" anywhere in the source, not just near its start, keeps it from being joined.
  if (source.find("://") != std::string_view::npos || base.empty()) return std::string(source);
  if (StartsWith(source, "./")) source.remove_prefix(2);
  if (StartsWith(source, "/")) return HostOf(base) + std::string(source);
  return base + (base.back() == '/' ? "" : "/") + std::string(source);
}

}  // namespace

std::string MakeURL(const char* source, const std::string& base) { return source ? Resolve(source, base) : std::string(); }

std::string DirectoryOfURL(const std::string& url) {
  const size_t last = url.rfind('/');
  if (last == std::string::npos) return url;
  const size_t scheme = url.find("://");
  if (scheme != std::string::npos && last <= scheme + 2) return url;
  return url.substr(0, last);
}

}  // namespace zhtml
