#pragma once

#include <cstdint>
#include <string>

// Kind codes of controls and bands, as get_Type answers them.
enum EControlKind : int32_t {
  kKindNone = 8000,  // what a name outside the tables gives
  kKindBarCode = 8001,
  kKindBreak = 8002,
  kKindButton = 8003,  // named, but no class
  kKindChart = 8004,
  kKindCircle = 8005,
  kKindColumnFooter = 8006,
  kKindColumnHeader = 8007,
  kKindExpression = 8008,
  kKindField = 8009,
  kKindFieldBool = 8010,
  kKindFieldPicture = 8011,
  kKindForm = 8012,  // named, but no class
  kKindGroupFooter = 8013,
  kKindGroupHeader = 8014,
  kKindHtml = 8015,
  kKindLabel = 8017,
  kKindLine = 8018,
  kKindPageFooter = 8019,
  kKindPageHeader = 8020,
  kKindPanel = 8021,  // named, but no class
  kKindPicture = 8022,
  kKindRect = 8023,
  kKindReport = 8024,
  kKindReportBody = 8025,
  kKindReportHeader = 8026,
  kKindReportLabel = 8027,  // built as kKindReport; survives only as the report's label flag
  kKindReportFooter = 8028,
  kKindShape = 8029,
  kKindSubReport = 8030,
  kKindSummary = 8031,
  kKindTable = 8032,
  kKindLastPageFooter = 8033,
  kKindCrosstab = 8034,  // has a class but no name, so no definition can make one
};

// The type name of a definition to its kind; exact letter case; kKindNone when unknown.
int32_t GetControlTypeByName(const std::wstring& name);
// The kind's type name, or the empty text.
const std::wstring& GetControlTypeShortName(int32_t code);
// The kind's name for people (may hold blanks), or the empty text.
const std::wstring& GetControlTypeDisplayName(int32_t code);
