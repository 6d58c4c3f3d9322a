#include <vector>

#include "LT/tree/LContainer.h"
#include "LT/tree/XmlNames.h"
#include "LT/tree/XmlReader.h"

namespace LT {
namespace {

// Turns the elements below the root into entries: an element without attributes is a node,
// one with attributes a value (its first attribute), whose own children are not read.
class TreeBuilder : public XmlElementHandler {
 public:
  explicit TreeBuilder(std::map<std::wstring, LContainerEntry>& entries) : mEntries(entries) {}

  void OnStart(const std::wstring& name, const std::wstring* firstAttribute) override {
    if (mFrames.empty()) {  // the root: its name and attributes are not examined
      mFrames.push_back({true, L"/"});
      return;
    }
    if (!mFrames.back().collects) {
      mFrames.push_back({false, {}});
      return;
    }
    std::wstring key = mFrames.back().path;
    if (key.size() > 1) key += L'/';
    const int32_t nameOffset = static_cast<int32_t>(key.size());
    key += XmlNameToSegment(name);
    if (firstAttribute) {
      LContainerEntry& entry = mEntries[key];
      entry.kind = LContainerEntry::kValue;
      entry.nameOffset = nameOffset;
      entry.text = *firstAttribute;
      mFrames.push_back({false, {}});
    } else {
      LContainerEntry& entry = mEntries[key + L'/'];
      entry.kind = LContainerEntry::kNode;
      entry.nameOffset = nameOffset;
      mFrames.push_back({true, std::move(key)});
    }
  }

  void OnEnd() override { mFrames.pop_back(); }

 private:
  struct Frame {
    bool collects;      // its children become entries
    std::wstring path;  // the key its children go under, without trailing '/'
  };

  std::map<std::wstring, LContainerEntry>& mEntries;
  std::vector<Frame> mFrames;
};

}  // namespace

// Stores directly, as a whole definition arrives at once: no length limit, no change hook.
XmlLoadResult LContainer::LoadXml(std::wstring text) {
  Clear();
  if (text.empty()) return XmlLoadResult();
  TreeBuilder builder(mEntries);
  return ReadXml(text, builder);
}

}  // namespace LT
