#include "controls/Picture.h"

#include <memory>
#include <utility>
#include <vector>

#include "LT/image/LBitmapCache.h"
#include "LT/props/PropertyKeys.h"
#include "LT/text/TextUtils.h"
#include "LT/text/Utf8.h"
#include "controls/FieldBinding.h"
#include "platform/shared/EngineLock.h"

namespace key = LT::key;

namespace {

constexpr std::wstring_view kFilePrefix = L"%FILE=";
constexpr std::wstring_view kFieldPrefix = L"%FIELD=";
constexpr std::wstring_view kUrlFieldPrefix = L"%URL_FIELD=";

bool StartsWith(const std::wstring& text, std::wstring_view prefix) { return LT::HasPrefix(text, prefix.data()); }

bool IsTextColumn(uint32_t type) {
  return type == fbl::kTypeString || type == fbl::kTypeVarChar || type == fbl::kTypeText;
}

// The column's bytes for the current record; empty when they cannot all be read.
std::vector<uint8_t> ReadColumnBytes(fbl::zsql::I_DataSourceCursor& cursor, uint32_t column) {
  StGlobalEngineLock lock;
  if (IsTextColumn(cursor.get_ColumnType(column))) {
    std::vector<char> text = LT::ToUtf8(cursor.get_ColumnValueString(column));
    return std::vector<uint8_t>(text.begin(), text.end() - 1);  // without the terminator
  }
  const uint32_t size = cursor.get_ColumnDataSize(column);
  std::vector<uint8_t> bytes(size);
  if (size == 0 || cursor.ReadColumnData(column, reinterpret_cast<char*>(bytes.data()), size) != size) return {};
  return bytes;
}

}  // namespace

LT::LBitmap LoadCachedPicture(I_ControlReport& owner, const std::wstring& source) {
  LT::LBitmapCache* cache = owner.get_BitmapCache();
  return cache ? cache->GetBitmap(source) : LT::LBitmapCache::Load(source);
}

ZControl_Picture::ZControl_Picture(I_ControlReport* owner, ZPropertyMap&& properties)
    : ZControl_WebBase(owner, std::move(properties)) {
  ZControl_Picture::Load();
}

void ZControl_Picture::Load() {
  const std::wstring& text = GetProperty(key::picture).GetString();
  if (StartsWith(text, kFilePrefix)) {
    mSourceKind = kFile;
    mSource = text.substr(kFilePrefix.size());
  } else if (StartsWith(text, kFieldPrefix)) {
    mSourceKind = kColumnPictures;
    mSource = text.substr(kFieldPrefix.size());
  } else if (StartsWith(text, kUrlFieldPrefix)) {
    mSourceKind = kColumnAddresses;
    mSource = text.substr(kUrlFieldPrefix.size());
  } else {
    mSourceKind = kPictureText;
  }
}

void ZControl_Picture::SetProperty(const std::wstring& name, const LT::LSceneProperty& value) {
  ZControl_WebBase::SetProperty(name, value);
  if (name != key::picture) return;
  Load();
  mLoaded = false;
  MarkReportDirty();
}

int ZControl_Picture::get_Left() { return GetIntProperty(key::left, 0); }
int ZControl_Picture::get_Right() { return GetIntProperty(key::right, 0); }

void ZControl_Picture::PrepareInstance(ZControlInstance* p) {
  ZControl_WebBase::PrepareInstance(p);
  FetchPicture(p);
}

bool ZControl_Picture::IsEmpty(ZControlInstance* p) { return FetchPicture(p).GetSurface() == nullptr; }

std::wstring ZControl_Picture::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  return zsControlBase_Picture::Draw(*this, dc, rect, p);
}

LT::LBitmap ZControl_Picture::GetBitmap(LT::LControlInstance* p, int width, int height, bool fit) {
  if (!p) return LT::LBitmap();
  const LT::LBitmap& picture = FetchPicture(ToInstance(p));
  return fit ? Fit(*this, picture, width, height) : picture;
}

const LT::LBitmap& ZControl_Picture::FetchPicture(ZControlInstance* p) {
  switch (mSourceKind) {
    case kPictureText:
    case kFile: return ControlPicture();
    case kColumnAddresses: return p ? ColumnAddressPicture(*p) : LT::LBitmap::GetEmpty();
    case kColumnPictures: return p ? ColumnPicture(*p) : LT::LBitmap::GetEmpty();
  }
  return LT::LBitmap::GetEmpty();
}

const LT::LBitmap& ZControl_Picture::ControlPicture() {
  if (mLoaded) return mPicture;
  mLoaded = true;
  if (mSourceKind == kFile) {
    mPicture = LoadCachedPicture(*get_Owner(), mSource);
    if (mPicture.GetWidth() == 0) LogUnreadablePicture(mSource);
  } else {
    mPicture = LT::LBitmap();
    const std::wstring& text = GetProperty(key::picture).GetString();
    if (!text.empty()) mPicture.LoadFromBase64(text);
  }
  return mPicture;
}

const LT::LBitmap& ZControl_Picture::ColumnAddressPicture(ZControlInstance& p) {
  if (p.sharedResource) return *p.sharedResource;
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = get_Owner()->get_Cursor();
  const int32_t column = cursor ? cursor->get_ColumnIndex(mSource) : -1;
  if (column < 0) return LT::LBitmap::GetEmpty();
  const fbl::smart_ptr<const fbl::I_Value> value = cursor->get_ColumnValue(static_cast<uint32_t>(column));
  const std::wstring address = value ? LockedValueText(*value) : std::wstring();
  p.sharedResource = std::make_shared<LT::LBitmap>(address.empty() ? LT::LBitmap()
                                                                    : LoadCachedPicture(*get_Owner(), address));
  if (!address.empty() && p.sharedResource->GetWidth() == 0) LogUnreadablePicture(address);
  return *p.sharedResource;
}

void ZControl_Picture::LogUnreadablePicture(const std::wstring& source) {
  if (std::exchange(mUnreadableLogged, true)) return;
  get_Owner()->LogError(GetQualifiedName() + L": the picture \"" + source + L"\" cannot be read");
}

const LT::LBitmap& ZControl_Picture::ColumnPicture(ZControlInstance& p) {
  if (p.sharedResource) return *p.sharedResource;
  p.sharedResource = std::make_shared<LT::LBitmap>();
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = get_Owner()->get_Cursor();
  const int32_t column = cursor ? cursor->get_ColumnIndex(mSource) : -1;
  if (column < 0) return *p.sharedResource;
  const std::vector<uint8_t> bytes = ReadColumnBytes(*cursor, static_cast<uint32_t>(column));
  if (!bytes.empty() && bytes.size() <= UINT32_MAX) {
    p.sharedResource->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  return *p.sharedResource;
}
