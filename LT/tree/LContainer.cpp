/*
 * Keeps a tree as one sorted map from full path to entry, with no child pointers. Public calls
 * turn their path into a key with MakeKey, so relative paths depend on the current path. A value's
 * key ends in its name and a node's key in '/', so "/a" and "/a/" can both exist. Storing a value
 * also creates its ancestor nodes, which the child listings rely on to find where to start.
 */
#include "LT/tree/LContainer.h"

#include <cwchar>

#include "LT/text/LString.h"
#include "LT/text/NumberText.h"
#include "LT/text/TextUtils.h"

namespace LT {

// With the current path "/a", both "b" and "./b" give "/a/b", and "/b" stays as it is. An empty
// path means the root, not the current path.
std::wstring LContainer_Private::MakeKey(const std::wstring& path) const {
  if (path.empty()) return L"/";
  if (path[0] == L'/') return path;
  if (StartsWith(path, L"./")) return mCurrentPath + path.substr(1);
  if (mCurrentPath == L"/") return L"/" + path;
  return mCurrentPath + L"/" + path;
}

void LContainer::Clear() {
  mEntries.clear();
  mCurrentPath = L"/";
  // Called after the reset, so an override already sees the empty tree.
  OnChanged(0);
}

void LContainer::SetCurrentPath(const std::wstring& path) {
  // The new path is itself resolved against the old one: from "/a", setting "b/" moves to "/a/b".
  // Dropping the '/' keeps the form MakeKey appends to.
  mCurrentPath = MakeKey(path);
  if (mCurrentPath.size() > 1 && mCurrentPath.back() == L'/') mCurrentPath.pop_back();
}

bool LContainer::SetValue(const std::wstring& path, const std::wstring& text) {
  // Both refusals come before the map is touched, so a failed call changes nothing and notifies
  // nobody. A text of exactly mTextLimit characters is accepted.
  if (text.size() > mTextLimit) return false;
  const std::wstring key = MakeKey(path);
  const size_t slash = key.rfind(L'/');
  if (slash + 1 == key.size()) return false;  // a key always holds '/': MakeKey starts it with one

  // Creates the entry or overwrites the existing one.
  LContainerEntry& entry = mEntries[key];
  entry.kind = LContainerEntry::kValue;
  entry.nameOffset = static_cast<int32_t>(slash + 1);
  entry.text = text;
  // For "/a/b" slash is 2, so the parent key is "/a/" and nameOffset is 3, the length of that key.
  AddAncestors(key.substr(0, slash + 1));
  OnChanged(0);
  return true;
}

// Walks up from the parent key, giving each level a node entry; stops at once when the parent
// is there already (its own ancestors then are too).
void LContainer::AddAncestors(std::wstring key) {
  if (mEntries.count(key)) return;
  // From "/a/b/" the first pass stores that node and shortens key to "/a/", whose length 3 is the
  // nameOffset. The next pass stores "/a/" with offset 1 and leaves "/", which ends the loop, as
  // the root gets no entry.
  while (key.size() > 1) {
    LContainerEntry& node = mEntries[key];
    key.pop_back();
    key.erase(key.rfind(L'/') + 1);
    node.kind = LContainerEntry::kNode;
    node.nameOffset = static_cast<int32_t>(key.size());
  }
}

bool LContainer::SetInt(const std::wstring& path, int32_t value) {
  std::wstring text;
  AppendInt(text, value);
  return SetValue(path, text);
}

bool LContainer::SetString(const std::wstring& path, const wchar_t* text) {
  return SetValue(path, text ? std::wstring(text) : std::wstring());
}

// Exact match only: "/a" finds the value, and the node needs "/a/".
const LContainerEntry* LContainer::Find(const std::wstring& path) const {
  const auto it = mEntries.find(MakeKey(path));
  return it == mEntries.end() ? nullptr : &it->second;
}

const std::wstring& LContainer::GetString(const std::wstring& path) const {
  const LContainerEntry* entry = Find(path);
  // The reference points into the entry, so it must not be used after that entry is changed or the
  // tree is cleared.
  return entry ? entry->text : GetEmptyString();
}

std::wstring LContainer::GetString(const std::wstring& path, std::wstring defaultValue) const {
  const LContainerEntry* entry = Find(path);
  // The default is for a missing entry only; a stored empty text is returned as empty.
  if (!entry) return defaultValue;
  return entry->text;
}

bool LContainer::GetBool(const std::wstring& path, bool defaultValue) const {
  const LContainerEntry* entry = Find(path);
  // Compared as the full long: a narrowing cast first would turn 2^32 into false.
  return entry ? std::wcstol(entry->text.c_str(), nullptr, 10) != 0 : defaultValue;
}

int32_t LContainer::GetInt(const std::wstring& path, int32_t defaultValue) const {
  const LContainerEntry* entry = Find(path);
  return entry ? ToInt(entry->text) : defaultValue;
}

double LContainer::GetDouble(const std::wstring& path, double defaultValue) const {
  const LContainerEntry* entry = Find(path);
  return entry ? ParseDouble(entry->text) : defaultValue;
}

std::wstring LContainer::TakeString(const std::wstring& path) {
  const auto it = mEntries.find(MakeKey(path));
  if (it == mEntries.end()) return std::wstring();
  std::wstring text = std::move(it->second.text);
  // A moved-from string has no specified content, so it is cleared explicitly. The entry stays,
  // and Exists still finds it.
  it->second.text.clear();
  return text;
}

bool LContainer::Exists(const std::wstring& path) const {
  const std::wstring key = MakeKey(path);
  if (mEntries.count(key)) return true;
  // No value has this key, so a node of that name is tried.
  const auto node = mEntries.find(key + L'/');
  return node != mEntries.end() && node->second.kind == LContainerEntry::kNode;
}

// Calls fn(key, entry) for each entry of `kind` directly under the current path. The entries
// below a node follow it in key order, so the walk is one range scan.
template <typename Fn>
void LContainer::ForEachChild(int32_t kind, Fn&& fn) const {
  const std::wstring prefix = mCurrentPath == L"/" ? mCurrentPath : mCurrentPath + L'/';
  auto it = mEntries.begin();
  if (prefix != L"/") {
    // The node's own entry sorts just before everything below it, so the scan starts one past it.
    // Without that entry there are no children, as storing a value creates its ancestors.
    it = mEntries.find(prefix);
    if (it == mEntries.end()) return;
    ++it;
  }
  const int32_t depth = static_cast<int32_t>(prefix.size());
  // Below "/a/" depth is 3: "/a/b" and "/a/b/" have offset 3 and are children, while "/a/b/c" has
  // 5 and is passed over. A smaller offset or another prefix means the subtree has ended.
  for (; it != mEntries.end() && it->second.nameOffset >= depth && StartsWith(it->first, prefix); ++it) {
    if (it->second.kind == kind && it->second.nameOffset == depth) fn(it->first, it->second);
  }
}

std::vector<const std::wstring*> LContainer::GetValueKeys() const {
  std::vector<const std::wstring*> keys;
  ForEachChild(LContainerEntry::kValue, [&](const std::wstring& key, const LContainerEntry&) { keys.push_back(&key); });
  return keys;
}

std::vector<const std::wstring*> LContainer::GetNodeKeys() const {
  std::vector<const std::wstring*> keys;
  ForEachChild(LContainerEntry::kNode, [&](const std::wstring& key, const LContainerEntry&) { keys.push_back(&key); });
  return keys;
}

std::vector<std::wstring> LContainer::GetNodeNames(bool relative) const {
  std::vector<std::wstring> names;
  ForEachChild(LContainerEntry::kNode, [&](const std::wstring& key, const LContainerEntry& entry) {
    if (!relative) {
      names.push_back(key);
      return;
    }
    const size_t start = static_cast<size_t>(entry.nameOffset);
    // The last 1 drops the trailing '/': for "/a/b/" with offset 3 this takes one character, "b".
    names.push_back(key.substr(start, key.size() - start - 1));
  });
  return names;
}

std::wstring LContainer::GetNameFromPath(const std::wstring& path) {
  const size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? std::wstring() : path.substr(slash + 1);
}

}  // namespace LT
