#include "LT/io/Base64.h"
#include "LT/text/Utf8.h"
#include "engine/Report.h"
#include "engine/ReportData.h"

// What controls ask of their report, beyond the log and the query.

const LT::LSceneProperty* ZReport::BandProperty(std::wstring_view name) const {
  return HasReportBand() ? data->reportBand->FindProperty(name) : nullptr;
}

bool ZReport::HasReportBand() const { return data && data->reportBand; }

const std::wstring& ZReport::get_Name() {
  static const std::wstring kNone;
  const LT::LSceneProperty* name = BandProperty(L"name");
  return name ? name->GetString() : kNone;
}

const std::wstring& ZReport::get_LocaleName() {
  ZReport& top = *mRoot;
  if (!top.mLocaleComputed) {
    top.mLocaleName = top.fixedEnvironment ? L"en-US" : top.mProject ? top.mProject->get_Locale().wstr() : L"";
    top.mLocaleComputed = true;
  }
  return top.mLocaleName;
}

ZSummaryDescriptor* ZReport::get_Summary(int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < summaries.size() ? summaries[index].get() : nullptr;
}

LT::LBitmapCache* ZReport::get_BitmapCache() {
  if (mRoot != this) return mRoot->get_BitmapCache();
  if (!mBitmapCache) {
    mBitmapCache = std::make_unique<LT::LBitmapCache>(LT::LBitmapCache::kMaxEntries, LT::LBitmapCache::kMaxBytes,
                                                      [this](const std::wstring& text) { LogError(text); });
  }
  return mBitmapCache.get();
}

const LT::LBitmap* ZReport::get_CheckmarkPicture() {
  LoadCheckmarkPictures();
  return mCheckmark.GetWidth() > 0 ? &mCheckmark : nullptr;
}

const LT::LBitmap* ZReport::get_CheckmarkEmptyPicture() {
  LoadCheckmarkPictures();
  return mCheckmarkEmpty.GetWidth() > 0 ? &mCheckmarkEmpty : nullptr;
}

// Both pictures at once, on the first question for either. A text that holds no picture is
// logged, and the control draws its own.
void ZReport::LoadCheckmarkPictures() {
  if (mCheckmarksLoaded) return;
  mCheckmarksLoaded = true;
  const auto load = [this](std::wstring_view name, LT::LBitmap& picture) {
    const LT::LSceneProperty* text = BandProperty(name);
    const std::vector<uint8_t> bytes = text ? LT::Base64Decode(text->GetString()) : std::vector<uint8_t>();
    if (bytes.empty()) return;
    picture = LT::LBitmap(bytes);
    if (picture.GetWidth() == 0) LogError(L"The picture of \"" + std::wstring(name) + L"\" cannot be read");
  };
  load(L"checkmark", mCheckmark);
  load(L"checkmark_empty", mCheckmarkEmpty);
}

// The script context is made on the first script; a report whose context cannot be made
// (no memory for the engine) runs no scripts and says so.
I_ControlScript* ZReport::get_ScriptContext() {
  try {
    return &Scripts();
  } catch (const std::exception& error) {
    LogError(L"Scripts cannot run: " + LT::FromUtf8(std::string(error.what())));
    return nullptr;
  }
}
