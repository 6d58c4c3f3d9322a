#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/AreaInstance.h"
#include "engine/Counted.h"
#include "engine/FillRecord.h"
#include "engine/LayoutMarks.h"
#include "engine/PagePosition.h"

class ZReport;
class ZOutputItems;
class ZPageSpillFile;
struct ZAreaRecord;

// What placing changes on a page besides its items and fills, so that a roll-back point can
// keep a copy of it and put it back.
struct ZPageBody {
  std::vector<bool> columnHasContent;  // per nesting level: a group or body band in its column
  uint64_t columnIndices = 0;          // one byte per nesting level, level 0 most significant
  std::vector<ZReport*> awaitingColumnHeaders;
  std::vector<int32_t> columnStartHeights;  // per nesting level: where its column began
  bool bottomColumnFootersPlaced = false;
  bool columnHeadersPlaced = false;
  bool hasContent = false;  // band content outside page headers and footers
  bool lateControlsDone = false;
  std::vector<ZAreaInstanceRef> bottomBands;  // page footers at the bottom, newest first
  int32_t footerReserve = 0;                  // held back at the bottom for them
  std::vector<ZAreaInstanceRef> headerBands;  // page headers, newest first
  int32_t usedHeight = 0;                     // filled below the top margin
  std::vector<ZReport*> nestedReports;        // entered on the page, outermost first
  std::vector<ZLayoutMark> layoutMarks;       // for the layout-debug overlay, when the root shows it
};

class ZReportPage;
using ZPageRef = fbl::smart_ptr<ZReportPage>;

// A generated page: the placed control instances with their positions, the fills, the bands
// placed on it, the reports that print on it with their columns, and the page's geometry.
class ZReportPage final : public ZCounted<ZReportPage> {
 public:
  // Levels from this one on share the last byte of the column indices.
  static constexpr size_t kColumnLevels = 8;
  static constexpr uint32_t kMaxColumnIndex = 255;

  explicit ZReportPage(ZReport& starter);

  // The height for output: the paper's, or the content's when the root ignores pagination.
  int32_t GetHeight() const;
  ZPagePosition GetPagePosition() const;
  // Where the next band begins: the top margin and the used height, saturated.
  int32_t NextY() const;
  uint32_t ColumnIndex(size_t level) const;
  // Indexes above what a level's byte holds stay at the largest one.
  void SetColumnIndex(size_t level, uint32_t index);
  // The innermost nesting level; null without one.
  ZReport* InnermostReport() const;

  // Enters the report on the page with its page header and footer; false when the footer
  // did not fit.
  bool AddReport(ZReport& report);
  // The report and the reports nested in it leave the page, with their column footers; the
  // outermost report leaving evaluates the page's late controls.
  void CloseReport(ZReport& report);
  bool PlacePageHeader(ZAreaRecord& band);
  bool PlacePageFooter(ZAreaRecord& band);
  void RemovePageFooter(ZReport& report);
  void RemovePageHeader(ZReport& report);
  // The page holds content once a group, body or report header or footer band lands on it.
  void MarkContent(const ZAreaRecord& band);
  bool PlaceColumnFooters();
  bool PlaceColumnFooterOf(ZReport& report, uint32_t flags);
  bool PlaceColumnHeader(ZReport& report);

  // The placed controls in drawing order, and the band backgrounds under them. Placing only
  // adds to them; what takes some off again goes through the operations below, which first
  // let the live roll-back points that counted more keep their own copies.
  const std::vector<ZInstanceRef>& Items() const { return mItems; }
  const std::vector<ZFillRef>& Fills() const { return mFills; }
  void AddItem(ZInstanceRef item) { mItems.push_back(std::move(item)); }
  // Room for as many items and fills as `other` holds: a page's lists grown a doubling at a
  // time asked the heap for blocks of every size up to several KB, page after page.
  void ReserveLike(const ZReportPage& other) {
    mItems.reserve(other.mItems.size());
    mFills.reserve(other.mFills.size());
  }
  void AddFill(ZFillRef fill) { mFills.push_back(std::move(fill)); }
  // Takes one item off again; nothing when the page does not hold it.
  void TakeOffItem(const ZInstanceRef& item);
  // Roll-back: keeps the first `items` and `fills`, or puts a kept copy back in their place.
  void CutBack(size_t items, size_t fills);
  void PutBack(std::vector<ZInstanceRef> items, std::vector<ZFillRef> fills);

  // A finished page packs its items and fills (PackedItems.h) and may then move the bytes to
  // the spill file (PageSpill.h); the items that stay objects stay with the page.
  bool IsPacked() const { return mPacked != nullptr; }
  // `buffer` is the room to pack in, kept by the caller from page to page.
  void Pack(std::string& buffer);
  // The packed bytes held in memory; 0 once they moved or when the page is not packed.
  uint64_t PackedMemory() const;
  // False when writing failed: the bytes stay in memory.
  bool MoveToFile(const std::shared_ptr<ZPageSpillFile>& file);
  // The items and fills for output, unpacked when the page is packed, in place of what `out`
  // held; false when reading back failed (the lists hold what was read).
  bool OutputItems(ZOutputItems& out) const;
  // The items that are objects: all of them, or those of a packed page that stay objects.
  const std::vector<ZInstanceRef>& LiveItems() const;

  ZPageBody body;
  int32_t rowEnd = 0;  // of the rows layout; not part of the body
  ZReport* layoutReport;
  ZReport* root;
  int32_t marginBottom;
  int32_t marginLeft;
  int32_t marginRight;
  int32_t marginTop;
  int32_t height;
  int32_t index;  // 0-based
  int32_t width;

 private:
  // Placing can take the page off the root while one of its own operations runs (a trial
  // that opens another page and is rolled back), leaving the last reference to a roll-back
  // point that goes away with the trial; each such operation holds a reference of its own.
  ZPageRef KeepAlive() { return ZPageRef(this); }
  // Takes the band instance's items, fills and marks off the page and moves what lies below its
  // top up by `lift`; items of the bottom bands stay when `keepBottom` is set.
  void TakeOff(const ZAreaInstance& band, int32_t lift, bool keepBottom);

  std::vector<ZInstanceRef> mItems;
  std::vector<ZFillRef> mFills;
  struct Packed {
    std::string bytes;                           // while in memory
    std::shared_ptr<const ZPageSpillFile> file;  // once moved, with where the bytes are
    uint64_t offset = 0;
    uint64_t size = 0;
    std::vector<ZInstanceRef> live;
  };
  std::unique_ptr<Packed> mPacked;
};

