// Printing to disk and to memory: the output jobs by print target, the print event scripts
// around them, and the table of the blocks handed out.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "LT/io/LOutputFile.h"
#include "LT/io/LStopwatch.h"
#include "LT/text/Utf8.h"
#include "engine/EventScripts.h"
#include "engine/OutputJobs.h"
#include "engine/Report.h"
#include "engine/ReportCall.h"
#include "include/zreport/PrintTargets.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/PictureConversion.h"

namespace {

bool IsPictureTarget(uint32_t type) { return type >= fbl::zsql::kToPicture_GIF && type <= fbl::zsql::kToPicture_BMP; }

uint32_t PictureCodeOf(uint32_t type) {
  switch (type) {
    case fbl::zsql::kToPicture_JPG: return kPictureJPEG;
    case fbl::zsql::kToPicture_PNG: return kPicturePNG;
    case fbl::zsql::kToPicture_TIFF: return kPictureTIFF;
    case fbl::zsql::kToPicture_BMP: return kPictureBMP;
    default: return kPictureGIF;
  }
}

void FreeBlock(void* block, uint32_t kind) {
  if (kind == kBlockPaintlib) {
    fbl::ReleasePaintlibBuffer(block);
  } else {
    std::free(block);
  }
}

// A text output as it is handed out and written: UTF-8 with one 0 byte after it.
std::vector<uint8_t> TextBytes(const std::wstring& text) {
  const std::vector<char> utf8 = LT::ToUtf8(text);  // ends in its 0
  return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

// Pages start to end, each page's script after the first preceded by "/newpage\n"; an end
// of 0 gives the start page alone. Pages past the report add nothing.
std::wstring JoinedPageScripts(ZReport& report, uint32_t start, uint32_t end) {
  const uint32_t first = start == 0 ? 1 : start;
  const uint32_t last = end == 0 ? first : std::min(end, report.get_PageCount());
  std::wstring text;
  for (uint32_t page = first; page <= last; ++page) {
    if (page != first) text += L"/newpage\n";
    text += MakePagePreview(report, page);
  }
  return text;
}

// The bytes of the targets drawn into memory (page script of the start page, PostScript,
// PDF, HTML, SVG); empty for the others.
std::vector<uint8_t> DocumentBytes(ZReport& report, uint32_t type, uint32_t start, uint32_t end) {
  std::vector<uint8_t> bytes;
  switch (type) {
    case fbl::zsql::kToPageScript: return TextBytes(MakePagePreview(report, start));
    case fbl::zsql::kToPostscript: PrintToPostscript(report, bytes, start, end); break;
    case fbl::zsql::kToPDF: PrintToPDF(report, bytes, start, end); break;
    case fbl::zsql::kToHTML: return TextBytes(PrintToHTML(report, start, 0));  // always to the last page
    case fbl::zsql::kToSVG: PrintToSVG(report, bytes, start); break;
    default: break;
  }
  return bytes;
}

// ": " and the system's text of an error number (a full disk, a missing folder), or nothing.
std::wstring SystemReason(int error) {
  return error == 0 ? std::wstring() : L": " + LT::FromUtf8(std::strerror(error));
}

// Writes the file; one that cannot be opened (a folder that does not exist) or written
// completely is not left behind, and the log says so with the system's reason.
void WriteFile(ZReport& report, const LT::LOutputFile& file, const uint8_t* bytes, size_t size) {
  const LT::FileWriteStatus status = file.Write(bytes, size);
  const wchar_t* what = status.result == LT::FileWriteResult::kCannotOpen ? L"Unable to open the file \""
                                                                          : L"Unable to write the file \"";
  if (status.result != LT::FileWriteResult::kWritten) {
    report.LogError(what + file.Shown() + L"\"" + SystemReason(status.error));
  }
}

void WriteFile(ZReport& report, const LT::LOutputFile& file, const std::vector<uint8_t>& bytes) {
  WriteFile(report, file, bytes.data(), bytes.size());
}

}  // namespace

void ZReport::PreparePrinting() {
  RelinkDataSource();  // the print scripts' queries log here too
  RunEventScript(*this, kEventPrePrint);
  std::lock_guard<std::recursive_mutex> serial(RootGen().mutex);
  PreprocessAllPages();
}

void ZReport::PrintToBuffer(void*& block, uint32_t& size, uint32_t type, uint32_t start, uint32_t end) {
  const StReportCall call(CallLock());
  StGlobalEngineUnlock unlock;
  const ZParentReportLink::Turn turn = DataSourceTurn();
  PreparePrinting();
  block = nullptr;
  size = 0;
  const LT::LStopwatch stopwatch;
  uint32_t kind = kBlockBytes;
  if (IsPictureTarget(type)) {
    kind = PrintToImage(*this, start, block, size, PictureCodeOf(type));
  } else if (const std::vector<uint8_t> bytes = DocumentBytes(*this, type, start, end);
             bytes.size() > std::numeric_limits<uint32_t>::max()) {
    // The block's size is 32 bits wide: a cut document must not pass for the whole one.
    LogError(L"The document is " + std::to_wstring(bytes.size()) +
             L" bytes, more than a buffer can hand out (4 GiB): nothing is handed out");
  } else if (!bytes.empty()) {
    block = std::malloc(bytes.size());
    if (block) {
      std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(block));
      size = static_cast<uint32_t>(bytes.size());
    }
  }
  if (block) {
    std::lock_guard<fbl::Thread_Mutex_Win> guard(mMutex);
    mHandedOutBlocks[block] = kind;
  }
  AddLogMessage(kLogInformation, L"Print to buffer: " + stopwatch.GetElapsedText());
  RunEventScript(*this, kEventPostPrint);
}

void ZReport::PrintToDisk(fbl::smart_ptr<fbl::I_Disk_Location> location, uint32_t type, uint32_t start,
                          uint32_t end) {
  const StReportCall call(CallLock());
  if (!location) return;
  StGlobalEngineUnlock unlock;
  std::wstring path;
  {
    StGlobalEngineLock lock;
    path = location->get_Path().wstr();
  }
  PrintToFile(LT::LOutputFile::AtPath(path), type, start, end);
}

void ZReport::PrintInsideFolder(const std::wstring& folder, const std::wstring& inside, uint32_t type,
                                uint32_t start, uint32_t end) {
  const StReportCall call(CallLock());
  StGlobalEngineUnlock unlock;
  PrintToFile(LT::LOutputFile::Inside(folder, inside), type, start, end);
}

void ZReport::PrintToFile(const LT::LOutputFile& file, uint32_t type, uint32_t start, uint32_t end) {
  const ZParentReportLink::Turn turn = DataSourceTurn();
  PreparePrinting();
  switch (type) {
    case fbl::zsql::kToPageScript:
    case fbl::zsql::kToHTML: {
      const std::wstring text = type == fbl::zsql::kToHTML ? PrintToHTML(*this, start, 0)
                                                           : JoinedPageScripts(*this, start, end);
      // The 0 byte is for C callers of memory blocks; a file ends at its last character.
      if (!text.empty()) {
        const std::vector<uint8_t> bytes = TextBytes(text);
        WriteFile(*this, file, bytes.data(), bytes.size() - 1);
      }
      break;
    }
    case fbl::zsql::kToPostscript:
    case fbl::zsql::kToPDF:
    case fbl::zsql::kToSVG: WriteFile(*this, file, DocumentBytes(*this, type, start, end)); break;
    case fbl::zsql::kToPicture_JPG:
    case fbl::zsql::kToPicture_PNG:
    case fbl::zsql::kToPicture_TIFF:
    case fbl::zsql::kToPicture_BMP: {
      // The picture is made before the file is opened: a page outside the report throws, and
      // an existing file must not be emptied by then.
      void* picture = nullptr;
      uint32_t size = 0;
      const uint32_t kind = PrintToImage(*this, start, picture, size, PictureCodeOf(type));
      if (picture) {
        WriteFile(*this, file, static_cast<const uint8_t*>(picture), size);
        FreeBlock(picture, kind);
      }
      break;
    }
    // Nothing to write: the caller hears why instead of finding no file.
    case fbl::zsql::kToPicture_GIF:
      LogError(L"GIF pictures are never written (no encoder): nothing printed to \"" + file.Shown() + L"\"");
      break;
    default:
      LogError(L"Unknown output type " + std::to_wstring(type) + L": nothing printed to \"" + file.Shown() + L"\"");
      break;
  }
  RunEventScript(*this, kEventPostPrint);
}

void* ZReport::PrintToBitmap(uint32_t page) {
  const StReportCall call(CallLock());
  StGlobalEngineUnlock unlock;
  const ZParentReportLink::Turn turn = DataSourceTurn();
  {
    std::lock_guard<std::recursive_mutex> serial(RootGen().mutex);
    PreprocessAllPages();
  }
  RunEventScript(*this, kEventPrePrint);
  void* picture = nullptr;
  uint32_t size = 0;
  const uint32_t kind = PrintToImage(*this, page, picture, size, kPictureJPEG);
  void* bitmap = nullptr;
  if (picture) {
    try {
      bitmap = fbl::ConvertAny2DIB(picture, size);
    } catch (const std::exception&) {
      bitmap = nullptr;
    }
    FreeBlock(picture, kind);
  }
  RunEventScript(*this, kEventPostPrint);
  return bitmap;
}

void ZReport::ReleaseBuffer(void* block) {
  const StReportCall call(CallLock());
  std::lock_guard<fbl::Thread_Mutex_Win> guard(mMutex);
  const auto found = mHandedOutBlocks.find(block);
  if (found == mHandedOutBlocks.end()) return;
  FreeBlock(found->first, found->second);
  mHandedOutBlocks.erase(found);
}

void ZReport::FreeHandedOutBlocks() {
  std::lock_guard<fbl::Thread_Mutex_Win> guard(mMutex);
  for (const auto& [block, kind] : mHandedOutBlocks) FreeBlock(block, kind);
  mHandedOutBlocks.clear();
}
