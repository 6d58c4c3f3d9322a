/*
 * Walks an XML text once from front to back and reports its elements to the handler as start and
 * end calls, building no tree. Run starts Document, which deals with what stands around the root,
 * and Elements reads the root with all it holds. The methods share one cursor, mPos, and each
 * consumes what it recognises. A method that meets a fault records it through Fail and returns
 * false, and its callers return at once, so the first fault is the one reported. Run then turns
 * the fault's offset into a line and column.
 */
#include "LT/tree/XmlReader.h"

#include <string_view>
#include <vector>

#include "LT/tree/XmlNames.h"

namespace LT {
namespace {

constexpr wchar_t kByteOrderMark = 0xFEFF;
constexpr unsigned long kLastCodePoint = 0x10FFFF;

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

class Reader {
 public:
  Reader(const std::wstring& text, XmlElementHandler& handler) : mText(text), mHandler(handler) {}

  XmlLoadResult Run() {
    // The mark is left out of the column count too: a fault in the first character after it has
    // offset 1 and start 1, so column 1.
    if (!mText.empty() && mText[0] == kByteOrderMark) mPos = 1;
    const size_t start = mPos;
    if (!Document()) FillPosition(start);
    return mResult;
  }

 private:
  struct OpenElement {
    std::wstring name;
    size_t offset;
  };

  bool AtEnd() const { return mPos >= mText.size(); }
  // substr accepts a position equal to the size but throws beyond it, so mPos must never pass the
  // end of the text.
  bool Next(std::wstring_view s) const { return std::wstring_view(mText).substr(mPos).starts_with(s); }

  bool SkipSpace() {
    const size_t before = mPos;
    while (!AtEnd() && IsSpace(mText[mPos])) ++mPos;
    return mPos != before;
  }

  bool Fail(std::wstring reason, size_t offset) {
    mResult.ok = false;
    mResult.reason = std::move(reason);
    mResult.offset = offset;
    return false;
  }

  // Lines end at LF, CRLF or a lone CR, as the reader sees them; columns count characters.
  void FillPosition(size_t start) {
    size_t line = 1;
    size_t lineStart = start;
    for (size_t i = start; i < mResult.offset && i < mText.size(); ++i) {
      const wchar_t c = mText[i];
      if (c == L'\n' || (c == L'\r' && (i + 1 >= mText.size() || mText[i + 1] != L'\n'))) {
        ++line;
        lineStart = i + 1;
      }
    }
    mResult.line = line;
    mResult.column = mResult.offset - lineStart + 1;
  }

  bool Document() {
    bool seenRoot = false;
    for (;;) {
      SkipSpace();
      if (AtEnd()) break;
      if (mText[mPos] != L'<') {
        return Fail(seenRoot ? L"text after the root element" : L"text before the root element", mPos);
      }
      if (Next(L"<?")) {
        if (!SkipPast(L"?>", L"processing instruction is not closed")) return false;
      } else if (Next(L"<!--")) {
        if (!SkipPast(L"-->", L"comment is not closed")) return false;
      } else if (!seenRoot && Next(L"<!DOCTYPE")) {
        if (!SkipDocumentType()) return false;
      } else if (seenRoot) {
        return Fail(L"markup after the root element", mPos);
      } else {
        if (!Elements()) return false;
        seenRoot = true;
      }
    }
    // Empty or blank text, or text with only comments and the like, ends the loop without a root
    // and fails here.
    return seenRoot || Fail(L"no root element", mPos);
  }

  bool SkipPast(std::wstring_view end, const wchar_t* reasonIfOpen) {
    const size_t found = mText.find(end, mPos);
    if (found == std::wstring::npos) return Fail(reasonIfOpen, mPos);
    mPos = found + end.size();
    return true;
  }

  // The internal subset in brackets may hold '>' of its own, and quoted texts any character.
  bool SkipDocumentType() {
    const size_t start = mPos;
    int depth = 0;
    // Zero outside quotes, otherwise the mark that opened the text, so the other kind of quote may
    // stand inside it.
    wchar_t quote = 0;
    for (mPos += 2; !AtEnd(); ++mPos) {
      const wchar_t c = mText[mPos];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == L'"' || c == L'\'') {
        quote = c;
      } else if (c == L'[') {
        ++depth;
      } else if (c == L']') {
        --depth;
      } else if (c == L'>' && depth <= 0) {
        ++mPos;
        return true;
      }
    }
    return Fail(L"document type is not closed", start);
  }

  // The root element and everything inside it, without recursion: deep nesting cannot
  // exhaust the stack.
  bool Elements() {
    // Holds the ancestors of the current position, innermost last. Each pass of the outer loop
    // reads one start tag; the inner loop then consumes content and end tags until a child's start
    // tag or until nothing is open. A self-closing root leaves the vector empty and ends both
    // loops.
    std::vector<OpenElement> open;
    do {
      if (!StartTag(open)) return false;
      while (!open.empty()) {
        const size_t lt = mText.find(L'<', mPos);  // text content is not part of the tree
        if (lt == std::wstring::npos) {
          // Points at the start tag of the innermost open element, which helps more than the end
          // of the text would.
          const OpenElement& innermost = open.back();
          return Fail(L"element <" + innermost.name + L"> is not closed", innermost.offset);
        }
        mPos = lt;
        if (Next(L"</")) {
          if (!EndTag(open.back())) return false;
          // EndTag reads the name through a reference into the vector, so the pop has to follow
          // it.
          open.pop_back();
          mHandler.OnEnd();
        } else if (Next(L"<!--")) {
          if (!SkipPast(L"-->", L"comment is not closed")) return false;
        } else if (Next(L"<![CDATA[")) {
          if (!SkipPast(L"]]>", L"CDATA section is not closed")) return false;
        } else if (Next(L"<?")) {
          if (!SkipPast(L"?>", L"processing instruction is not closed")) return false;
        } else if (Next(L"<!")) {
          // Must stay behind the comment and CDATA tests, whose openings begin with the same two
          // characters.
          return Fail(L"unexpected markup", mPos);
        } else {
          break;  // a child's start tag
        }
      }
    } while (!open.empty());
    return true;
  }

  bool Name(std::wstring& name, const wchar_t* reasonIfBad) {
    if (AtEnd()) return Fail(L"unexpected end of text in a tag", mPos);
    if (!IsXmlNameStart(mText[mPos])) return Fail(reasonIfBad, mPos);
    const size_t start = mPos;
    while (!AtEnd() && IsXmlNameChar(mText[mPos])) ++mPos;
    name.assign(mText, start, mPos - start);
    return true;
  }

  bool StartTag(std::vector<OpenElement>& open) {
    const size_t offset = mPos++;
    // The vector holds ancestors only: with 256 open, the new element would be level 257 and is
    // refused, even if self-closing.
    if (open.size() >= kMaxXmlNesting) {
      return Fail(L"elements nested deeper than " + std::to_wstring(kMaxXmlNesting) + L" levels", offset);
    }
    std::wstring name;
    if (!Name(name, L"invalid character in element name")) return false;
    // Without this test, a stray character right after the name would be reported as a missing
    // blank between attributes.
    if (!AtEnd() && !IsSpace(mText[mPos]) && mText[mPos] != L'/' && mText[mPos] != L'>') {
      return Fail(L"invalid character in element name", mPos);
    }
    std::wstring firstValue;
    bool hasAttribute = false;
    bool selfClosing = false;
    if (!Attributes(firstValue, hasAttribute, selfClosing)) return false;
    // Called only once the whole tag has been read, so a faulty tag is never reported. The pointer
    // leads to a local string and is valid only during the call. The name is moved away below, so
    // this call comes first.
    mHandler.OnStart(name, hasAttribute ? &firstValue : nullptr);
    if (selfClosing) {
      mHandler.OnEnd();
    } else {
      open.push_back({std::move(name), offset});
    }
    return true;
  }

  bool Attributes(std::wstring& firstValue, bool& hasAttribute, bool& selfClosing) {
    std::wstring attributeName;
    std::wstring value;
    for (;;) {
      // Remembers whether a blank came before the next item: a tag's end needs none, but another
      // attribute does.
      const bool spaced = SkipSpace();
      if (AtEnd()) return Fail(L"unexpected end of text in a tag", mPos);
      if (Next(L"/>")) {
        mPos += 2;
        selfClosing = true;
        return true;
      }
      if (mText[mPos] == L'>') {
        ++mPos;
        return true;
      }
      if (mText[mPos] == L'/') return Fail(L"expected '>' after '/'", mPos + 1);
      if (!spaced) return Fail(L"missing blank between attributes", mPos);
      if (!Name(attributeName, L"invalid character in attribute name")) return false;
      SkipSpace();
      if (AtEnd() || mText[mPos] != L'=') return Fail(L"expected '=' after attribute name", mPos);
      ++mPos;
      SkipSpace();
      if (!AttributeValue(value)) return false;
      // Later attributes are still parsed, so their faults are found, but their values are
      // dropped. The moved-from string is usable again because AttributeValue clears it first.
      if (!hasAttribute) firstValue = std::move(value);
      hasAttribute = true;
    }
  }

  bool AttributeValue(std::wstring& value) {
    if (AtEnd() || (mText[mPos] != L'"' && mText[mPos] != L'\'')) {
      return Fail(L"attribute value is not quoted", mPos);
    }
    const size_t start = mPos;
    const wchar_t quote = mText[mPos++];
    value.clear();
    while (!AtEnd() && mText[mPos] != quote) {
      const wchar_t c = mText[mPos];
      if (c == L'&') {
        if (!Reference(value)) return false;
      } else if (c == L'\r') {
        // CRLF and a lone CR both become one LF. A CR written as a character reference goes
        // through Reference instead and stays a CR.
        value.push_back(L'\n');
        ++mPos;
        if (!AtEnd() && mText[mPos] == L'\n') ++mPos;
      } else {
        value.push_back(c);
        ++mPos;
      }
    }
    if (AtEnd()) return Fail(L"attribute value is not closed", start);
    ++mPos;
    return true;
  }

  // One of the five named references or a character reference, decimal or hexadecimal.
  bool Reference(std::wstring& value) {
    static constexpr struct {
      std::wstring_view text;
      wchar_t c;
    } kNamed[] = {{L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&amp;", L'&'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};
    for (const auto& named : kNamed) {
      if (Next(named.text)) {
        value.push_back(named.c);
        mPos += named.text.size();
        return true;
      }
    }
    if (!Next(L"&#")) return Fail(L"unknown entity reference", mPos);
    const size_t start = mPos;
    mPos += 2;
    // Only a lowercase x selects hexadecimal; after an uppercase one no digit is found and the
    // reference fails.
    const bool hex = !AtEnd() && mText[mPos] == L'x';
    if (hex) ++mPos;
    unsigned long code = 0;
    size_t digits = 0;
    for (; !AtEnd(); ++mPos, ++digits) {
      const int d = DigitValue(mText[mPos], hex);
      if (d < 0) break;
      // Stops adding once the code is out of range, so a long run of digits cannot overflow and
      // wrap back to a valid code. The digits are still consumed. Hexadecimal 41 gives 4 * 16 + 1
      // = 65, the letter A.
      if (code <= kLastCodePoint) code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
    }
    // Surrogate codes are no characters of their own and are refused along with codes past the
    // last one.
    if (digits == 0 || AtEnd() || mText[mPos] != L';' || code > kLastCodePoint ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return Fail(L"invalid character reference", start);
    }
    ++mPos;
    value.push_back(static_cast<wchar_t>(code));
    return true;
  }

  static int DigitValue(wchar_t c, bool hex) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (!hex) return -1;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
  }

  bool EndTag(const OpenElement& element) {
    const size_t start = mPos;
    mPos += 2;
    const size_t nameStart = mPos;
    while (!AtEnd() && IsXmlNameChar(mText[mPos])) ++mPos;
    // Needs no check of the first character, as the name must equal one that Name has accepted.
    // Blanks may follow it but not precede it, since the name would then be empty.
    const std::wstring_view name = std::wstring_view(mText).substr(nameStart, mPos - nameStart);
    SkipSpace();
    if (AtEnd()) return Fail(L"unexpected end of text in a tag", mPos);
    if (name != element.name || mText[mPos] != L'>') {
      return Fail(L"end tag does not match <" + element.name + L">", start);
    }
    ++mPos;
    return true;
  }

  // Held by reference, so the text must outlive the reader; ReadXml uses a temporary that is gone
  // before it returns.
  const std::wstring& mText;
  XmlElementHandler& mHandler;
  size_t mPos = 0;
  XmlLoadResult mResult;
};

}  // namespace

XmlLoadResult ReadXml(const std::wstring& text, XmlElementHandler& handler) {
  return Reader(text, handler).Run();
}

}  // namespace LT
