/*
 * Turns the "picture" property into bitmaps along two paths. A file or Base64 text belongs to the
 * control: ControlPicture decodes it once into mPicture, and a change of the property clears
 * mLoaded so that the next use decodes again. A column's picture belongs to the record:
 * RecordPicture puts its encoded form in the instance's sharedResource, and GetDrawnBitmap decodes
 * that for the box asked for. Both paths use the report's cache when there is one. PrepareInstance
 * fetches ahead; IsEmpty and the bitmap calls then find the stored result.
 */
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

// HasPrefix gets the pointer without a length, so a prefix must end in a terminator, as the
// literals above do.
bool StartsWith(const std::wstring& text, std::wstring_view prefix) { return LT::HasPrefix(text, prefix.data()); }

bool IsTextColumn(uint32_t type) {
  return type == fbl::kTypeString || type == fbl::kTypeVarChar || type == fbl::kTypeText;
}

// The column's bytes for the current record; empty when they cannot all be read.
std::vector<uint8_t> ReadColumnBytes(fbl::zsql::I_DataSourceCursor& cursor, uint32_t column) {
  // Held to the end of the function, so the size and the read that must match it are taken under
  // one lock.
  StGlobalEngineLock lock;
  if (IsTextColumn(cursor.get_ColumnType(column))) {
    std::vector<char> text = LT::ToUtf8(cursor.get_ColumnValueString(column));
    // Relies on ToUtf8 returning at least the terminator: in an empty vector end() - 1 would be
    // out of range.
    return std::vector<uint8_t>(text.begin(), text.end() - 1);  // without the terminator
  }
  const uint32_t size = cursor.get_ColumnDataSize(column);
  std::vector<uint8_t> bytes(size);
  // Size 0 is tested first, so no read is made into the buffer of an empty vector, whose pointer
  // may be null.
  if (size == 0 || cursor.ReadColumnData(column, reinterpret_cast<char*>(bytes.data()), size) != size) return {};
  return bytes;
}

}  // namespace

std::wstring UnreadablePictureText(const std::wstring& source, const std::string& failure) {
  return L"the picture \"" + source + L"\" cannot be read" + (failure.empty() ? L"" : L": " + LT::FromUtf8(failure));
}

// Without a cache the bitmap handed to MakeEncodedPicture is dropped; DecodeKeptPicture decodes
// from the encoded form again when a bitmap is wanted.
std::shared_ptr<const LT::LEncodedPicture> KeepPicture(I_ControlReport& owner, std::vector<uint8_t> bytes) {
  if (LT::LBitmapCache* cache = owner.get_BitmapCache()) return cache->Keep(std::move(bytes));
  LT::LBitmap decoded;
  return LT::MakeEncodedPicture(std::move(bytes), decoded);
}

std::shared_ptr<const LT::LEncodedPicture> KeepPicture(I_ControlReport& owner, const std::wstring& source) {
  if (LT::LBitmapCache* cache = owner.get_BitmapCache()) return cache->GetEncoded(source);
  LT::ResourceAccess access;
  return KeepPicture(owner, LT::ReadPictureSource(source, access));
}

LT::LBitmap DecodeKeptPicture(I_ControlReport& owner, const std::shared_ptr<const LT::LEncodedPicture>& picture,
                                int boxWidth, int boxHeight) {
  if (!picture) return LT::LBitmap();
  LT::LBitmapCache* cache = owner.get_BitmapCache();
  return cache ? cache->Decode(picture, boxWidth, boxHeight) : LT::DecodePicture(*picture, boxWidth, boxHeight);
}

ZControl_Picture::ZControl_Picture(I_ControlReport* owner, ZPropertyMap&& properties)
    : ZControl_WebBase(owner, std::move(properties)) {
  ZControl_Picture::Load();
}

// For example, "%FIELD=Photo" gives kColumnPictures with the source "Photo". Text without a prefix
// is not copied to mSource, since ControlPicture takes it from the property.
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
  // The base stores the value first because Load reads it back from the property.
  ZControl_WebBase::SetProperty(name, value);
  if (name != key::picture) return;
  Load();
  mLoaded = false;
  MarkReportDirty();
}

int ZControl_Picture::get_Left() { return GetIntProperty(key::left, 0); }
int ZControl_Picture::get_Right() { return GetIntProperty(key::right, 0); }

// The calls are made for what they store, not for what they return. A control's own picture is
// loaded even without an instance.
void ZControl_Picture::PrepareInstance(ZControlInstance* p) {
  ZControl_WebBase::PrepareInstance(p);
  if (mSourceKind == kFile || mSourceKind == kPictureText) {
    ControlPicture();
  } else if (p) {
    RecordPicture(*p);
  }
}

// A column's picture is judged by its encoded form, so no bitmap is decoded for a box just to
// answer this.
bool ZControl_Picture::IsEmpty(ZControlInstance* p) {
  if (mSourceKind == kFile || mSourceKind == kPictureText) return ControlPicture().GetSurface() == nullptr;
  const LT::LEncodedPicture* picture = p ? RecordPicture(*p) : nullptr;
  return !picture || !picture->hasPicture;
}

std::wstring ZControl_Picture::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  return zsControlBase_Picture::Draw(*this, dc, rect, p);
}

LT::LBitmap ZControl_Picture::GetBitmap(LT::LControlInstance* p, int width, int height, bool fit) {
  if (!p) return LT::LBitmap();
  // A box of 0 by 0 asks for the picture's own size, so Fit resamples from full detail.
  const LT::LBitmap picture = GetDrawnBitmap(p, 0, 0);
  return fit ? Fit(*this, picture, width, height) : picture;
}

LT::LBitmap ZControl_Picture::GetDrawnBitmap(LT::LControlInstance* p, int boxWidth, int boxHeight) {
  // The box is not used here: one bitmap at its own size serves every call.
  if (mSourceKind == kFile || mSourceKind == kPictureText) return ControlPicture();
  ZControlInstance* instance = p ? ToInstance(p) : nullptr;
  // RecordPicture also fills sharedResource, which the next line decodes, so this call has to come
  // first.
  if (!instance || !RecordPicture(*instance)) return LT::LBitmap();
  return DecodeKeptPicture(*get_Owner(), instance->sharedResource, boxWidth, boxHeight);
}

const LT::LBitmap& ZControl_Picture::ControlPicture() {
  if (mLoaded) return mPicture;
  // Set before the attempt, so a picture that fails is not read and logged again for each record.
  mLoaded = true;
  if (mSourceKind == kFile) {
    const std::shared_ptr<const LT::LEncodedPicture> kept = KeepPicture(*get_Owner(), mSource);
    mPicture = DecodeKeptPicture(*get_Owner(), kept, 0, 0);
    if (mPicture.GetWidth() == 0) LogUnreadablePicture(mSource, kept->failure);
  } else {
    // Cleared first, so an empty text leaves no earlier picture behind.
    mPicture = LT::LBitmap();
    const std::wstring& text = GetProperty(key::picture).GetString();
    if (!text.empty()) mPicture.LoadFromBase64(text);
  }
  return mPicture;
}

void ZControl_Picture::LogUnreadablePicture(const std::wstring& source, const std::string& failure) {
  mUnreadable.Log(*get_Owner(), GetQualifiedName(), source, UnreadablePictureText(source, failure));
}

// Read on first use: a column that is missing, or not there yet, gives no picture and no
// kept state, as before the record was read.
const LT::LEncodedPicture* ZControl_Picture::RecordPicture(ZControlInstance& p) {
  if (p.sharedResource) return p.sharedResource.get();
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = get_Owner()->get_Cursor();
  const int32_t column = cursor ? cursor->get_ColumnIndex(mSource) : -1;
  if (column < 0) return nullptr;
  if (mSourceKind == kColumnAddresses) {
    const fbl::smart_ptr<const fbl::I_Value> value = cursor->get_ColumnValue(static_cast<uint32_t>(column));
    const std::wstring address = value ? LockedValueText(*value) : std::wstring();
    // An empty address is kept as a picture of no bytes and is not logged, since there is no
    // source to name.
    p.sharedResource = address.empty() ? KeepPicture(*get_Owner(), std::vector<uint8_t>())
                                       : KeepPicture(*get_Owner(), address);
    if (!address.empty() && !p.sharedResource->hasPicture) LogUnreadablePicture(address, p.sharedResource->failure);
  } else {
    p.sharedResource = KeepPicture(*get_Owner(), ReadColumnBytes(*cursor, static_cast<uint32_t>(column)));
  }
  return p.sharedResource.get();
}
