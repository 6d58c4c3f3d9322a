/*
 * Draws a picture whose encoded bytes come from a data column of the current record. Preparing,
 * the emptiness test and drawing go through LoadFieldPicture, which reads the cursor on first use
 * and leaves the result in the instance's shared resource. Later calls on that instance no longer
 * touch the cursor, so it has to be prepared while its record is current. The column index belongs
 * to the control and serves all its instances until the binding changes.
 */
#include "controls/FieldPicture.h"

#include <memory>
#include <utility>
#include <vector>

#include "LT/props/PropertyKeys.h"
#include "LT/text/Utf8.h"
#include "controls/Picture.h"
#include "platform/shared/EngineLock.h"

void ZRP_Control_FieldPicture::SetProperty(const std::wstring& name, const LT::LSceneProperty& value) {
  ZControl_WebBase::SetProperty(name, value);
  // Another field name may mean another column, so the index is dropped and the next load looks it
  // up again.
  if (name == LT::key::field) mColumnIndex = -1;
}

void ZRP_Control_FieldPicture::ResetFieldBinding() {
  ZControl_WebBase::ResetFieldBinding();
  mColumnIndex = -1;
}

void ZRP_Control_FieldPicture::PrepareInstance(ZControlInstance* p) {
  ZControl_WebBase::PrepareInstance(p);
  if (p) LoadFieldPicture(*p);
}

bool ZRP_Control_FieldPicture::IsEmpty(ZControlInstance* p) {
  const LT::LEncodedPicture* picture = p ? LoadFieldPicture(*p) : nullptr;
  return !picture || !picture->hasPicture;
}

std::wstring ZRP_Control_FieldPicture::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  return zsControlBase_Picture::Draw(*this, dc, rect, p);
}

LT::LBitmap ZRP_Control_FieldPicture::GetBitmap(LT::LControlInstance* p, int width, int height, bool fit) {
  const LT::LBitmap picture = GetDrawnBitmap(p, 0, 0);
  return fit ? Fit(*this, picture, width, height) : picture;
}

LT::LBitmap ZRP_Control_FieldPicture::GetDrawnBitmap(LT::LControlInstance* p, int boxWidth, int boxHeight) {
  ZControlInstance* instance = p ? ToInstance(p) : nullptr;
  // A non-null result also means sharedResource is set, which the decoding below relies on.
  if (!instance || !LoadFieldPicture(*instance)) return LT::LBitmap();
  return DecodeKeptPicture(*get_Owner(), instance->sharedResource, boxWidth, boxHeight);
}

const LT::LEncodedPicture* ZRP_Control_FieldPicture::LoadFieldPicture(ZControlInstance& p) {
  if (p.sharedResource) return p.sharedResource.get();
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = get_Owner()->get_Cursor();
  if (!cursor) return nullptr;
  if (mColumnIndex < 0) mColumnIndex = cursor->get_ColumnIndex(GetProperty(LT::key::field).GetString());
  if (mColumnIndex < 0) return nullptr;

  const auto column = static_cast<uint32_t>(mColumnIndex);
  std::vector<uint8_t> bytes;
  {
    StGlobalEngineLock lock;
    bytes.resize(cursor->get_ColumnDataSize(column));
    // A size of zero or a read that returns fewer bytes than announced ends as no bytes at all, so
    // a truncated picture is not passed on.
    if (bytes.empty() ||
        cursor->ReadColumnData(column, reinterpret_cast<char*>(bytes.data()), static_cast<uint32_t>(bytes.size())) !=
            bytes.size()) {
      bytes.clear();
    }
  }
  // An empty result is kept as well, so this instance does not read the column again.
  p.sharedResource = KeepPicture(*get_Owner(), std::move(bytes));
  // Bytes that are plainly no picture make an empty control, as ever; a limit is said once.
  if (!p.sharedResource->failure.empty() && !std::exchange(mFailureLogged, true)) {
    get_Owner()->LogError(GetQualifiedName() + L": a picture in the column \"" +
                          GetProperty(LT::key::field).GetString() +
                          L"\" cannot be read: " + LT::FromUtf8(p.sharedResource->failure));
  }
  return p.sharedResource.get();
}
