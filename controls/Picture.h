#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LT/image/EncodedPicture.h"
#include "LT/image/LBitmap.h"
#include "controls/ControlKinds.h"
#include "controls/PictureDrawing.h"
#include "controls/SourceProblemLog.h"
#include "controls/WebBase.h"

// A picture from "picture": a file ("%FILE=" and the path), a column of pictures ("%FIELD="
// and the column), a column of picture addresses ("%URL_FIELD=" and the column), or the
// Base64 text of a picture itself. Files and addresses go through the report's picture
// cache; a file or Base64 picture is obtained once per control, a column's once per record.
// A picture that cannot be had is empty, which makes the control empty.
class ZControl_Picture final : public ZControl_WebBase, public zsControlBase_Picture {
 public:
  enum SourceKind : int32_t { kColumnPictures = 0, kFile = 1, kColumnAddresses = 2, kPictureText = 3 };

  ZControl_Picture(I_ControlReport* owner, ZPropertyMap&& properties);

  int get_Type() const override { return kKindPicture; }
  int get_RecordHeight(ZControlInstance* p) override { return InstanceOrDesignedHeight(p); }
  bool IsEmpty(ZControlInstance* p) override;
  void PrepareInstance(ZControlInstance* p) override;
  // Reads "picture" again into the source kind and source.
  void Load() override;
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;
  void SetProperty(const std::wstring& name, const LT::LSceneProperty& value) override;
  // 0 when the key is absent.
  int get_Left() override;
  int get_Right() override;

  LT::LBitmap GetBitmap(LT::LControlInstance* p, int width, int height, bool fit) override;
  LT::LBitmap GetDrawnBitmap(LT::LControlInstance* p, int boxWidth, int boxHeight) override;

  SourceKind get_SourceKind() const { return mSourceKind; }
  const std::wstring& get_Source() const { return mSource; }

 private:
  const LT::LBitmap& ControlPicture();
  // A record's picture from its column, read on first use.
  const LT::LEncodedPicture* RecordPicture(ZControlInstance& p);
  void LogUnreadablePicture(const std::wstring& source, const std::string& failure);

  bool mLoaded = false;
  ZSourceProblemLog mUnreadable;
  LT::LBitmap mPicture;
  std::wstring mSource;
  SourceKind mSourceKind = kPictureText;
};

// A picture kept by the report's cache: read from a source (a path or an address) or made
// from a record's bytes; without a cache, made on the spot.
std::shared_ptr<const LT::LEncodedPicture> KeepPicture(I_ControlReport& owner, const std::wstring& source);
std::shared_ptr<const LT::LEncodedPicture> KeepPicture(I_ControlReport& owner, std::vector<uint8_t> bytes);
// The decoded picture through the cache, shrunk into the box when larger (see
// LBitmapCache::Decode); empty for null or no picture.
LT::LBitmap DecodeKeptPicture(I_ControlReport& owner, const std::shared_ptr<const LT::LEncodedPicture>& picture,
                                int boxWidth, int boxHeight);
// The text a picture that cannot be read is logged with, the reason a limit gave included.
std::wstring UnreadablePictureText(const std::wstring& source, const std::string& failure);
