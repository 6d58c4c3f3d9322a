#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "LT/draw/LColor.h"
#include "LT/draw/LFont.h"
#include "LT/image/LBitmap.h"
#include "platform/shared/String.h"

// A script-valued property: its language kind (0 none, 4 script, 5 SQL query) and text.
struct ZEventScript {
  uint32_t kind = 0;
  fbl::String text;
};

// The report events, in the order their scripts are kept.
enum EReportEvent : size_t {
  kEventPreAddPage,
  kEventPreBuild,
  kEventPrePrint,
  kEventPostAddPage,
  kEventPostBuild,
  kEventPostPrint,
  kEventCount
};

// The report-wide settings a definition gives through its report band.
struct ZReportSettings {
  int32_t formatVersion = 0;
  int32_t reportWidth = 0;   // the report band's width, device units
  int32_t gutterWidth = 0;   // device units
  bool gutterStartsRight = false;
  int32_t columnCount = 1;
  int32_t columnSpacing = 0;  // device units
  int32_t columnLayout = 0;   // 1: across, then down
  bool ignorePagination = false;
  int32_t maxPages = 10000;
  int32_t maxRecords = 0;
  int32_t timeout = 10000;
  bool labelReport = false;  // the band was declared "reportlabel"
  std::array<ZEventScript, kEventCount> events;

  // Which pages carry the page footer and header.
  bool pageFooterOnTitlePage = true;
  bool pageFooterOnFooterPages = true;
  bool pageHeaderOnTitlePage = true;
  bool pageHeaderOnFooterPages = true;
};

// What the page drawer puts under or over every page.
struct ZWatermark {
  static constexpr int32_t kPicture = 1;

  bool enabled = false;
  bool over = false;
  int32_t type = 0;
  LT::LBitmap picture;
  int32_t placement = 0;
  LT::LColor color;
  LT::LFont font;
  bool multiply = true;
  int32_t opacity = 20;
  int32_t rotate = 0;
  std::wstring text;
  // The picture stretched to the content size for placement 0, kept by the layout report.
  LT::LBitmap stretched;
};
