/*
 * Finds includes that run from a lower source folder to a higher one. UpwardIncludes walks the
 * layer folders, reads each source file line by line, resolves an included name to its top folder
 * and lets IncludeAllowed compare the two ranks. The order of the list in SourceLayers is the
 * whole rule: a folder's rank is its index there.
 */
#include "IncludeLayers.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace zrtest {
namespace {

namespace fs = std::filesystem;

// -1 marks a folder outside the layers, which IncludeAllowed lets pass on either side.
ptrdiff_t Rank(const std::string& folder) {
  const auto& layers = SourceLayers();
  const auto at = std::find(layers.begin(), layers.end(), folder);
  return at == layers.end() ? -1 : at - layers.begin();
}

bool IsSource(const fs::path& file) {
  static const std::vector<std::string> kinds = {".h", ".hpp", ".c", ".cpp"};
  return std::find(kinds.begin(), kinds.end(), file.extension().string()) != kinds.end();
}

// The top folder a header named in an include belongs to: includes are rooted at the
// repository; one that is not (a neighbour, "../x.h") is resolved beside the including file.
std::string FolderOf(const fs::path& root, const fs::path& file, const std::string& named) {
  fs::path target = fs::path(named);
  // A system header such as <string> is not found under the root either; resolved beside the
  // including file it counts as that file's own folder, and so is allowed.
  if (!fs::exists(root / target)) target = fs::relative(file.parent_path() / named, root).lexically_normal();
  return target.begin() == target.end() ? "" : target.begin()->string();
}

}  // namespace

const std::vector<std::string>& SourceLayers() {
  static const std::vector<std::string> layers = {
      "platform", "LT", "include", "render", "data", "controls", "script", "engine", "project", "host"};
  return layers;
}

bool IncludeAllowed(const std::string& from, const std::string& to) {
  const ptrdiff_t fromRank = Rank(from), toRank = Rank(to);
  return fromRank < 0 || toRank < 0 || toRank <= fromRank;
}

std::vector<std::string> UpwardIncludes(const fs::path& root) {
  static const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  std::vector<std::string> found;
  for (const std::string& layer : SourceLayers()) {
    // The directory iterator would throw on a folder that does not exist.
    if (!fs::is_directory(root / layer)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      std::ifstream in(entry.path());
      std::string line;
      std::smatch match;
      while (std::getline(in, line)) {
        if (!std::regex_search(line, match, include)) continue;
        const std::string to = FolderOf(root, entry.path(), match[1]);
        if (!IncludeAllowed(layer, to)) {
          // match points into line, so its text is copied out before the next getline overwrites
          // it.
          found.push_back(fs::relative(entry.path(), root).string() + " includes " + match[1].str());
        }
      }
    }
  }
  return found;
}

}  // namespace zrtest
