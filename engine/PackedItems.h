#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Counted.h"
#include "engine/FillRecord.h"

// A finished page's items and fills written as bytes, and made into objects again for
// output. Only the process that wrote the bytes reads them: they name controls and rules by
// their addresses. Items that something may still change after their page is finished (an
// evaluation at the group's end or after all pages) or that hold a picture stay objects, in
// `live`, and the bytes name them by their index there.
std::string PackPageItems(const std::vector<ZInstanceRef>& items, const std::vector<ZFillRef>& fills,
                          std::vector<ZInstanceRef>& live);
// The same into `bytes` (cleared first), whose room a caller packing page after page keeps.
void PackPageItemsInto(const std::vector<ZInstanceRef>& items, const std::vector<ZFillRef>& fills,
                       std::vector<ZInstanceRef>& live, std::string& bytes);

// A page's items and fills for output. Unpacking into it page after page reuses what it
// made for the last page and nothing else holds any more (instances, fills, the room of
// texts), so drawing a packed page makes and frees no object per placed control.
class ZOutputItems {
 public:
  std::vector<ZInstanceRef> items;
  std::vector<ZFillRef> fills;
  // The items in the order the drawer draws them, its room kept from page to page.
  std::vector<ZControlInstance*> drawingOrder;

  // Empties the lists, keeping what can be filled anew.
  void Restart();
  ZInstanceRef Instance(ZControl& control);
  ZFillRef Fill();
  // A text of the page being unpacked: `room` to fill, and the text as an item holds it.
  ZRecordText Text(std::wstring*& room);

 private:
  // The texts of one page share a block. A text is never changed in place, and a holder may
  // watch one through a weak pointer; so a page's block is new, and takes over the room of an
  // earlier block's texts only once nothing holds that block any more (it is then gone for
  // its watchers too). A block never grows past its room, so its texts never move.
  struct TextBlock {
    std::vector<std::wstring> texts;
    size_t used = 0;
  };
  std::vector<std::shared_ptr<TextBlock>> mBlocks;  // of the page being unpacked
  std::vector<std::vector<std::wstring>> mSpareTexts;
  std::vector<ZInstanceRef> mSpareInstances;
  std::vector<ZFillRef> mSpareFills;
};

// The items and fills again, in their order, the live ones being the very objects, after
// what `out` held; false when the bytes are not what PackPageItems wrote (the lists then
// hold what was read).
bool UnpackPageItems(std::string_view bytes, const std::vector<ZInstanceRef>& live, ZOutputItems& out);

// Whether an item can be written as bytes (see above).
bool CanPackItem(ZControlInstance& item);
