#include "controls/FieldPicture.h"

#include <memory>
#include <vector>

#include "LT/props/PropertyKeys.h"
#include "platform/shared/EngineLock.h"

void ZRP_Control_FieldPicture::SetProperty(const std::wstring& name, const LT::LSceneProperty& value) {
  ZControl_WebBase::SetProperty(name, value);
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
  return GetBitmap(p, 0, 0, false).GetSurface() == nullptr;
}

std::wstring ZRP_Control_FieldPicture::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  return zsControlBase_Picture::Draw(*this, dc, rect, p);
}

LT::LBitmap ZRP_Control_FieldPicture::GetBitmap(LT::LControlInstance* p, int width, int height, bool fit) {
  if (!p) return LT::LBitmap();
  const LT::LBitmap& picture = LoadFieldPicture(*ToInstance(p));
  return fit ? Fit(*this, picture, width, height) : picture;
}

const LT::LBitmap& ZRP_Control_FieldPicture::LoadFieldPicture(ZControlInstance& p) {
  if (p.sharedResource) return *p.sharedResource;
  p.sharedResource = std::make_shared<LT::LBitmap>();
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = get_Owner()->get_Cursor();
  if (!cursor) return *p.sharedResource;
  if (mColumnIndex < 0) mColumnIndex = cursor->get_ColumnIndex(GetProperty(LT::key::field).GetString());
  if (mColumnIndex < 0) return *p.sharedResource;

  const auto column = static_cast<uint32_t>(mColumnIndex);
  std::vector<char> bytes;
  {
    StGlobalEngineLock lock;
    bytes.resize(cursor->get_ColumnDataSize(column));
    if (bytes.empty() || cursor->ReadColumnData(column, bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) {
      return *p.sharedResource;
    }
  }
  p.sharedResource->LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  return *p.sharedResource;
}
