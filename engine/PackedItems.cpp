// The bytes: a count of items, each item (a live index, or a fixed head followed by its
// texts), then a count of fills, each a fixed record. Texts are written once: a source,
// wrapped or link text that is the display text (the same shared text) says so in its
// state instead of being written again. A text of characters below 256 takes a byte per
// character.
#include "engine/PackedItems.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

#include "controls/Control.h"

namespace {

enum TextState : uint8_t { kNoText = 0, kOwnText = 1, kSameAsDisplay = 2 };

// What an item holds besides its texts, copied as it is.
struct ItemHead {
  // The control and the rule are stored as plain addresses, so the bytes mean something only in
  // this process and while both objects live.
  ZControl* control;
  const ZConditionalFormat* rule;
  int32_t x, y, height;
  LT::LColor backColor, foreColor;
  uint16_t textStates;  // two bits per text: display, source, wrapped, shown lines, link
  uint8_t flags;        // the instance's four flags, bit 0 upward
  uint8_t hasFont;      // a font text follows the others
};

static_assert(std::is_trivially_copyable_v<LT::LColor>, "colours are copied as bytes");
// An instance field added later must be packed too (PackItem, UnpackItem).
static_assert(sizeof(ZControlInstance) == 152, "every field of an instance is packed");

// Stands where a packed item has 0, and tells the reader that an index into the live list follows.
constexpr uint32_t kLiveMark = 0xFFFFFFFFu;
// The top bit of a text's length marks characters stored at full width, which leaves 31 bits for
// the length.
constexpr uint32_t kWideBit = 0x80000000u;

class Writer {
 public:
  explicit Writer(std::string& out) : mOut(out) {}
  template <class T>
  void Put(const T& value) {
    // Values go out in the machine's own layout without a type tag, so the reader must ask for the
    // same types in the same order.
    mOut.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void Text(const std::wstring& text) {
    bool narrow = true;
    for (wchar_t c : text) narrow = narrow && static_cast<uint32_t>(c) < 256;
    // "abc" is written as 3 and three bytes. One character at or above 256 makes the whole text
    // wide: "€" is written as 0x80000001 and sizeof(wchar_t) bytes.
    Put(static_cast<uint32_t>(text.size()) | (narrow ? 0 : kWideBit));
    if (narrow) {
      const size_t at = mOut.size();
      mOut.resize(at + text.size());
      char* bytes = mOut.data() + at;
      for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(static_cast<uint8_t>(text[i]));
    } else {
      mOut.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    }
  }

 private:
  std::string& mOut;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : mIn(in) {}
  bool Failed() const { return mFailed; }
  template <class T>
  bool Get(T& value) {
    // mAt moves only past bytes that were checked to be there, so the subtraction cannot wrap.
    // After one failure each later read fails too.
    if (mFailed || mIn.size() - mAt < sizeof value) return Fail();
    std::memcpy(&value, mIn.data() + mAt, sizeof value);
    mAt += sizeof value;
    return true;
  }
  bool Text(std::wstring& text) {
    uint32_t head = 0;
    if (!Get(head)) return false;
    const size_t length = head & ~kWideBit;
    const size_t bytes = (head & kWideBit) ? length * sizeof(wchar_t) : length;
    // Checked before the resize, so a damaged length cannot ask for more characters than there are
    // bytes left.
    if (mIn.size() - mAt < bytes) return Fail();
    text.resize(length);
    const char* at = mIn.data() + mAt;
    if (head & kWideBit) {
      std::memcpy(text.data(), at, bytes);
    } else {
      // Goes through uint8_t because a signed char would turn the stored byte 0xE9 into a negative
      // number instead of 233.
      for (size_t i = 0; i < length; ++i) text[i] = static_cast<wchar_t>(static_cast<uint8_t>(at[i]));
    }
    mAt += bytes;
    return true;
  }

 private:
  bool Fail() {
    mFailed = true;
    return false;
  }
  std::string_view mIn;
  size_t mAt = 0;
  bool mFailed = false;
};

// The display text would always match itself, so isDisplay makes it kOwnText; otherwise it would
// never be written.
TextState StateOf(const ZRecordText& text, const ZRecordText& display, bool isDisplay) {
  if (!text) return kNoText;
  return !isDisplay && text == display ? kSameAsDisplay : kOwnText;
}

void PackItem(Writer& out, const ZControlInstance& item) {
  const ZRecordText* texts[] = {&item.displayText, &item.sourceText, &item.wrappedText, &item.shownLines, &item.link};
  ItemHead head;
  std::memset(static_cast<void*>(&head), 0, sizeof head);  // the padding too: the bytes go to a file
  head.control = &item.control();
  head.rule = item.rule;
  head.x = item.x;
  head.y = item.y;
  head.height = item.height;
  head.backColor = item.backColor;
  head.foreColor = item.foreColor;
  // UnpackItem reads these bits with the masks 1, 2, 4 and 8; an instance that is only placed and
  // printed gives 2 + 8 = 10.
  head.flags = static_cast<uint8_t>(item.ruleEvaluated | item.placed << 1 | item.prePlaceRun << 2 | item.print << 3);
  for (size_t i = 0; i < std::size(texts); ++i) {
    // Own display text, source same as display and own shown lines give 1 + (2 << 2) + (1 << 6) =
    // 73. The order of the texts array must be the same in UnpackItem.
    head.textStates |= static_cast<uint16_t>(StateOf(*texts[i], item.displayText, i == 0) << (2 * i));
  }
  head.hasFont = item.fontText != nullptr;
  // The mark of a packed item. UnpackPageItems reads it before it calls UnpackItem, which starts
  // at the head.
  out.Put(uint32_t{0});
  out.Put(head);
  for (size_t i = 0; i < std::size(texts); ++i) {
    if (StateOf(*texts[i], item.displayText, i == 0) == kOwnText) out.Text(**texts[i]);
  }
  if (item.fontText) out.Text(*item.fontText);
}

ZInstanceRef UnpackItem(Reader& in, ZOutputItems& out) {
  ItemHead head{};
  if (!in.Get(head) || !head.control) return nullptr;
  ZInstanceRef item = out.Instance(*head.control);
  item->rule = head.rule;
  item->x = head.x;
  item->y = head.y;
  item->height = head.height;
  item->backColor = head.backColor;
  item->foreColor = head.foreColor;
  item->ruleEvaluated = head.flags & 1;
  item->placed = head.flags & 2;
  item->prePlaceRun = head.flags & 4;
  item->print = head.flags & 8;
  ZRecordText* texts[] = {&item->displayText, &item->sourceText, &item->wrappedText, &item->shownLines, &item->link};
  for (size_t i = 0; i < std::size(texts); ++i) {
    const auto state = static_cast<TextState>((head.textStates >> (2 * i)) & 3);
    // The display text is first in the array, so it is already in place when another text shares
    // it.
    if (state == kSameAsDisplay) *texts[i] = item->displayText;
    if (state != kOwnText) continue;
    std::wstring* room = nullptr;
    *texts[i] = out.Text(room);
    // A text cut short gives up the whole item; null makes UnpackPageItems fail as well.
    if (!in.Text(*room)) return nullptr;
  }
  if (head.hasFont) {
    auto font = std::make_unique<std::wstring>();
    if (!in.Text(*font)) return nullptr;
    item->fontText = std::move(font);
  }
  return item;
}

struct FillHead {
  LT::LColor color;
  int32_t height, y, width, x;
};

}  // namespace

bool CanPackItem(ZControlInstance& item) {
  // The packed head has no place for a shared resource. An item whose control is not evaluated at
  // once stays the same object, so what is set on it later shows on the unpacked page too.
  return !item.sharedResource && item.control().get_EvaluationTime() == kEvaluateNow;
}

std::string PackPageItems(const std::vector<ZInstanceRef>& items, const std::vector<ZFillRef>& fills,
                          std::vector<ZInstanceRef>& live) {
  std::string bytes;
  PackPageItemsInto(items, fills, live, bytes);
  return bytes;
}

void PackPageItemsInto(const std::vector<ZInstanceRef>& items, const std::vector<ZFillRef>& fills,
                       std::vector<ZInstanceRef>& live, std::string& bytes) {
  bytes.clear();
  // About a head and a short text per item: the string grows rarely.
  bytes.reserve(2 * sizeof(uint64_t) + items.size() * (sizeof(uint32_t) + sizeof(ItemHead) + 24) +
                fills.size() * sizeof(FillHead));
  Writer out(bytes);
  out.Put(static_cast<uint64_t>(items.size()));
  for (const ZInstanceRef& item : items) {
    if (CanPackItem(*item)) {
      PackItem(out, *item);
      continue;
    }
    out.Put(kLiveMark);
    // The live list is added to, not cleared, so one list can serve several packings: if it holds
    // 3 items already, the next one gets index 3.
    out.Put(static_cast<uint64_t>(live.size()));
    live.push_back(item);
  }
  out.Put(static_cast<uint64_t>(fills.size()));
  for (const ZFillRef& fill : fills) {
    FillHead head;
    std::memset(static_cast<void*>(&head), 0, sizeof head);
    head.color = fill->color;
    head.height = fill->height;
    head.y = fill->y;
    head.width = fill->width;
    head.x = fill->x;
    out.Put(head);
  }
}

void ZOutputItems::Restart() {
  // Only instances and fills nothing else holds come back; a spare instance lets go of its
  // texts at once, so they can be filled again too.
  for (ZInstanceRef& item : items) {
    if (item->DropRecord()) mSpareInstances.push_back(std::move(item));
  }
  for (ZFillRef& fill : fills) {
    if (fill->Unshared()) mSpareFills.push_back(std::move(fill));
  }
  items.clear();
  fills.clear();
  drawingOrder.clear();
  for (std::shared_ptr<TextBlock>& block : mBlocks) {
    // Each text handed out shares its block, so a count of 1 means that no text of it is in use.
    // This must follow the release of the instances, whose texts would otherwise keep the count
    // higher.
    if (block.use_count() == 1) mSpareTexts.push_back(std::move(block->texts));
  }
  mBlocks.clear();
}

ZInstanceRef ZOutputItems::Instance(ZControl& control) {
  if (mSpareInstances.empty()) return NewControlInstance(control);
  ZInstanceRef item = std::move(mSpareInstances.back());
  mSpareInstances.pop_back();
  item->Renew(control);
  return item;
}

// A reused fill is not reset here, so the caller sets its fields.
ZFillRef ZOutputItems::Fill() {
  if (mSpareFills.empty()) return ZFillRef(new ZFillRecord);
  ZFillRef fill = std::move(mSpareFills.back());
  mSpareFills.pop_back();
  return fill;
}

// The room may still hold the wording of an earlier use, so the caller must overwrite it.
ZRecordText ZOutputItems::Text(std::wstring*& room) {
  // A block is full at its capacity and is never grown beyond it, since a vector that reallocates
  // would leave the texts already handed out pointing at freed memory.
  if (mBlocks.empty() || mBlocks.back()->used == mBlocks.back()->texts.capacity()) {
    auto block = std::make_shared<TextBlock>();
    if (!mSpareTexts.empty()) {
      block->texts = std::move(mSpareTexts.back());
      mSpareTexts.pop_back();
    }
    block->texts.reserve(std::max<size_t>(256, block->texts.capacity()));
    mBlocks.push_back(std::move(block));
  }
  TextBlock& block = *mBlocks.back();
  // In a reused block the old strings are taken again with the memory they have; a new string is
  // added only after the last of them.
  if (block.used == block.texts.size()) block.texts.emplace_back();
  room = &block.texts[block.used++];
  // The text points at one string but holds the whole block, which lives as long as any of its
  // texts.
  return ZRecordText(mBlocks.back(), room);
}

// Items and fills are appended to what out already holds. After a false return, those read before
// the failure are still in it.
bool UnpackPageItems(std::string_view bytes, const std::vector<ZInstanceRef>& live, ZOutputItems& out) {
  std::vector<ZInstanceRef>& items = out.items;
  Reader in(bytes);
  uint64_t count = 0;
  if (!in.Get(count)) return false;
  // An item takes more than one byte, so a true count is below the number of bytes; the limit
  // stops a damaged count from reserving huge memory.
  items.reserve(items.size() + static_cast<size_t>(std::min<uint64_t>(count, bytes.size())));
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t mark = 0;
    if (!in.Get(mark)) return false;
    if (mark == kLiveMark) {
      uint64_t index = 0;
      if (!in.Get(index) || index >= live.size()) return false;
      items.push_back(live[static_cast<size_t>(index)]);
      continue;
    }
    ZInstanceRef item = UnpackItem(in, out);
    if (!item) return false;
    items.push_back(std::move(item));
  }
  if (!in.Get(count)) return false;
  for (uint64_t i = 0; i < count; ++i) {
    FillHead head{};
    if (!in.Get(head)) return false;
    ZFillRef fill = out.Fill();
    fill->color = head.color;
    fill->height = head.height;
    fill->y = head.y;
    fill->width = head.width;
    fill->x = head.x;
    out.fills.push_back(std::move(fill));
  }
  return true;
}
