#include "render/html/HtmlBounds.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>
#include <vector>

namespace zhtml {
namespace {

const std::unordered_set<std::string>& VoidElements() {
  static const std::unordered_set<std::string> names = {"area", "base", "br",   "col",   "embed", "hr",    "img",
                                                        "input", "link", "meta", "param", "source", "track", "wbr"};
  return names;
}

// Formatting elements: left open across blocks, the parser copies them into every block
// that follows, so each open one costs an element per later block.
const std::unordered_set<std::string>& FormattingElements() {
  static const std::unordered_set<std::string> names = {"a",     "b",     "big",    "code",   "em", "font", "i",
                                                        "nobr",  "s",     "small",  "strike", "strong", "tt", "u"};
  return names;
}

// Elements whose text is not markup.
bool IsRawText(const std::string& name) {
  return name == "script" || name == "style" || name == "textarea" || name == "title" || name == "xmp" ||
         name == "plaintext" || name == "noscript" || name == "iframe" || name == "noembed" || name == "noframes";
}

// Elements that a new one of the same group closes (a new item closes the last one).
int ClosingGroup(const std::string& name) {
  if (name == "p") return 1;
  if (name == "li") return 2;
  if (name == "dt" || name == "dd") return 3;
  if (name == "tr") return 4;
  if (name == "td" || name == "th") return 5;
  if (name == "option" || name == "optgroup") return 6;
  if (name == "thead" || name == "tbody" || name == "tfoot") return 7;
  return 0;
}

// Containers that keep an item of the group open inside them.
bool StopsClosing(int group, const std::string& open) {
  static const std::unordered_set<std::string> rows = {"table", "thead", "tbody", "tfoot"};
  static const std::unordered_set<std::string> lists = {"ul", "ol", "menu", "dir", "dl", "table", "td", "th",
                                                        "tr", "blockquote", "section", "article", "select",
                                                        "body", "html"};
  switch (group) {
    case 1: return FormattingElements().count(open) == 0;         // a paragraph: only inside text
    case 4: return rows.count(open) != 0;                          // a row
    case 5: return open == "tr" || rows.count(open) != 0;          // a cell
    case 7: return open == "table";                                // a row group
    default: return lists.count(open) != 0;
  }
}

struct Table {
  size_t rows = 0, cellsInRow = 0, widest = 0;
  size_t Cells() const { return std::max<size_t>(rows, 1) * widest; }
};

class Scanner {
 public:
  explicit Scanner(std::string_view html) : mText(html) {}

  std::wstring Run() {
    while (mAt < mText.size() && mProblem.empty()) {
      const size_t open = mText.find('<', mAt);
      if (open == std::string_view::npos) break;
      mAt = open + 1;
      Tag();
    }
    while (mProblem.empty() && !mTables.empty()) CloseTable();
    return mProblem;
  }

 private:
  std::string Name() {
    std::string name;
    while (mAt < mText.size() && (std::isalnum(static_cast<unsigned char>(mText[mAt])) || mText[mAt] == '-')) {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(mText[mAt++])));
    }
    return name;
  }

  // Past the '>' that ends the tag, quoted attribute values skipped whole.
  void SkipTag() {
    char quote = 0;
    for (; mAt < mText.size(); ++mAt) {
      const char c = mText[mAt];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        ++mAt;
        return;
      }
    }
  }

  void Skip(std::string_view end) {
    const size_t found = mText.find(end, mAt);
    mAt = found == std::string_view::npos ? mText.size() : found + end.size();
  }

  void Tag() {
    if (mAt >= mText.size()) return;
    if (mText.substr(mAt, 3) == "!--") return Skip("-->");
    if (mText[mAt] == '!' || mText[mAt] == '?') return SkipTag();
    if (mText[mAt] == '/') {
      ++mAt;
      const std::string name = Name();
      SkipTag();
      if (!name.empty()) EndTag(name);
      return;
    }
    if (!std::isalpha(static_cast<unsigned char>(mText[mAt]))) return;
    const std::string name = Name();
    SkipTag();
    StartTag(name);
    if (IsRawText(name)) {
      // Case matters little here: a raw text that is never closed runs to the end anyway.
      Skip("</" + name);
      EndTag(name);
    }
  }

  void StartTag(const std::string& name) {
    if (++mElements > HtmlBounds::kMaxElements) return Fail(L"the HTML has more than 50000 elements");
    const bool formatting = FormattingElements().count(name) != 0;
    if (formatting) {
      ++mOpenFormatting;
    } else {
      mElements += mOpenFormatting;  // copies the parser may make of the open formatting elements
      if (mElements > HtmlBounds::kMaxElements) return Fail(L"the HTML has more than 50000 elements");
    }
    TableTag(name);
    if (VoidElements().count(name)) return;
    if (const int group = ClosingGroup(name)) CloseGroup(group);
    mOpen.push_back({name, formatting ? mOpenFormatting - 1 : mOpenFormatting});
    if (mOpen.size() > HtmlBounds::kMaxDepth) Fail(L"the HTML is nested deeper than 200 levels");
  }

  // A new item closes the open one of its group, with whatever is still open inside it, unless
  // a container lies between (a list inside an item keeps the item open, as the parser does).
  // Only the last few open elements are looked at, so the scan stays linear.
  void CloseGroup(int group) {
    const size_t look = std::min<size_t>(mOpen.size(), 32);
    for (size_t i = 1; i <= look; ++i) {
      const std::string& open = mOpen[mOpen.size() - i].name;
      if (ClosingGroup(open) == group) {
        PopTo(mOpen.size() - i);
        return;
      }
      if (StopsClosing(group, open)) return;
    }
  }

  void EndTag(const std::string& name) {
    if (FormattingElements().count(name) && mOpenFormatting > 0) --mOpenFormatting;
    if (name == "table" && !mTables.empty()) CloseTable();
    const auto found = std::find_if(mOpen.rbegin(), mOpen.rend(), [&](const Open& o) { return o.name == name; });
    if (found != mOpen.rend()) PopTo(static_cast<size_t>(mOpen.rend() - found) - 1);
  }

  // Closes the elements from `size` on. A cell, caption or table takes the formatting
  // elements opened inside it along: the parser forgets them there.
  void PopTo(size_t size) {
    while (mOpen.size() > size) {
      const Open& last = mOpen.back();
      if (last.name == "td" || last.name == "th" || last.name == "caption" || last.name == "table") {
        mOpenFormatting = std::min(mOpenFormatting, last.formatting);
      }
      mOpen.pop_back();
    }
  }

  void TableTag(const std::string& name) {
    if (name == "table") {
      mTables.emplace_back();
    } else if (mTables.empty()) {
      return;
    } else if (name == "tr") {
      ++mTables.back().rows;
      mTables.back().cellsInRow = 0;
    } else if (name == "td" || name == "th") {
      Table& t = mTables.back();
      t.widest = std::max(t.widest, ++t.cellsInRow);
    }
  }

  void CloseTable() {
    mCells += mTables.back().Cells();
    mTables.pop_back();
    if (mCells > HtmlBounds::kMaxTableCells) Fail(L"the HTML's tables have more than 100000 cells");
  }

  void Fail(std::wstring problem) {
    if (mProblem.empty()) mProblem = std::move(problem);
  }

  std::string_view mText;
  size_t mAt = 0;
  // An open element and how many formatting elements were open when it opened.
  struct Open {
    std::string name;
    size_t formatting;
  };
  std::vector<Open> mOpen;
  std::vector<Table> mTables;
  size_t mElements = 0;
  size_t mOpenFormatting = 0;
  size_t mCells = 0;
  std::wstring mProblem;
};

}  // namespace

std::wstring CheckHtmlBounds(std::string_view html) {
  if (html.size() > HtmlBounds::kMaxBytes) return L"the HTML is larger than 16 MB";
  return Scanner(html).Run();
}

}  // namespace zhtml
