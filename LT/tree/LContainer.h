#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "LT/tree/XmlLoadResult.h"

namespace LT {

// One entry of the tree: a value (its text) or a node (a key ending in '/').
struct LContainerEntry {
  static constexpr int32_t kValue = 0;
  static constexpr int32_t kNode = 1;

  int32_t kind = kValue;
  int32_t nameOffset = 0;  // where the last segment begins: the length of the parent's key
  std::wstring text;       // empty for a node
};

// The storage of a tree and its path resolution; OnChanged is for owners that watch changes.
class LContainer_Private {
 public:
  // A longer text is never stored by SetValue.
  static constexpr size_t kMaxTextLength = size_t{1} << 28;

  virtual ~LContainer_Private() = default;
  virtual void OnChanged(int32_t reason) = 0;

  // The full key of a path: absolute paths unchanged, "./x" and "x" below the current path.
  std::wstring MakeKey(const std::wstring& path) const;

 protected:
  explicit LContainer_Private(size_t textLimit) : mTextLimit(textLimit) {}

  // Ordered by code units, so a listing comes back sorted by name.
  std::map<std::wstring, LContainerEntry> mEntries;
  std::wstring mCurrentPath = L"/";  // "/" or a full key without trailing '/'
  size_t mTextLimit;
};

// The path-keyed property tree: report, chart and page definitions, parameter sets and data
// bindings. Every value and node has node entries for all its ancestors; the root has none.
class LContainer : public LContainer_Private {
 public:
  LContainer() : LContainer_Private(kMaxTextLength) {}
  void OnChanged(int32_t) override {}

  void Clear();
  void SetCurrentPath(const std::wstring& path);

  // False when the text is too long or the key ends with '/'.
  bool SetValue(const std::wstring& path, const std::wstring& text);
  bool SetInt(const std::wstring& path, int32_t value);
  bool SetString(const std::wstring& path, const wchar_t* text);

  // Node paths give an empty text; a missing path the shared empty text.
  const std::wstring& GetString(const std::wstring& path) const;
  std::wstring GetString(const std::wstring& path, std::wstring defaultValue) const;
  bool GetBool(const std::wstring& path, bool defaultValue) const;
  int32_t GetInt(const std::wstring& path, int32_t defaultValue) const;
  double GetDouble(const std::wstring& path, double defaultValue) const;
  // Moves the text out and leaves the entry empty; no change notification.
  std::wstring TakeString(const std::wstring& path);
  bool Exists(const std::wstring& path) const;

  // Direct children of the current path, in key order. The pointers point at the keys in the
  // tree and stay valid until it changes.
  std::vector<const std::wstring*> GetValueKeys() const;
  std::vector<const std::wstring*> GetNodeKeys() const;
  std::vector<std::wstring> GetNodeNames(bool relative) const;

  // The text after the last '/'; empty without '/' or when the path ends with '/'.
  static std::wstring GetNameFromPath(const std::wstring& path);

  // Replaces the tree by the XML text. On a fault the tree keeps what was read before it and
  // the result says what and where.
  [[nodiscard]] XmlLoadResult LoadXml(std::wstring text);
  // The entries below the current path as XML (UTF-8 conventions, as UTF-16 or as bytes),
  // and the whole tree as XML. False when an entry was left out because its name cannot be
  // read back, or (SaveXml) a text was cut at a U+0000.
  [[nodiscard]] bool GetXml(std::wstring& out) const;
  [[nodiscard]] bool PrintXml(std::string& out) const;
  [[nodiscard]] bool SaveXml(std::wstring& out) const;

 protected:
  // Lets a subclass lower the text limit.
  explicit LContainer(size_t textLimit) : LContainer_Private(textLimit) {}

 private:
  template <typename Fn>
  void ForEachChild(int32_t kind, Fn&& fn) const;
  const LContainerEntry* Find(const std::wstring& path) const;
  void AddAncestors(std::wstring key);
};

}  // namespace LT
