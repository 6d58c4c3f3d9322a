/*
 * Pins the fixed mapping between numeric control kinds and their two names, and the way a kind's
 * short name enters the messages about a control. The first test walks a table in both directions,
 * the second covers names that must not resolve, and the third builds real controls from the
 * ZControl_Base template.
 */
#include <gtest/gtest.h>

#include "controls/ControlBase.h"
#include "controls/ControlKinds.h"
#include "controls/ControlTestSupport.h"

namespace {

// The table runs without a gap from 8000 to 8033, then adds codes past the end and a negative one.
// Codes that name no type must give empty strings for both names, not fail.
TEST(ControlKinds, EveryCodeWithBothNamesAndTheReverseLookup) {
  struct Row {
    int32_t code;
    const wchar_t* shortName;
    const wchar_t* displayName;
  };
  const Row rows[] = {
      {8000, L"", L""},
      {8001, L"barcode", L"barcode"},
      {8002, L"break", L"break"},
      {8003, L"button", L"button"},
      {8004, L"chart", L"chart"},
      {8005, L"circle", L"circle"},
      {8006, L"columnfooter", L"column footer"},
      {8007, L"columnheader", L"column header"},
      {8008, L"expression", L"expression"},
      {8009, L"field", L"field"},
      {8010, L"fieldbool", L"boolean field"},
      {8011, L"fieldpict", L"picture field"},
      {8012, L"form", L"form"},
      {8013, L"groupfooter", L"group footer"},
      {8014, L"groupheader", L"group header"},
      {8015, L"html", L"html"},
      {8016, L"", L""},
      {8017, L"label", L"label"},
      {8018, L"line", L"line"},
      {8019, L"pagefooter", L"page footer"},
      {8020, L"pageheader", L"page header"},
      {8021, L"panel", L"panel"},
      {8022, L"picture", L"picture"},
      {8023, L"rect", L"rect"},
      {8024, L"report", L"report"},
      {8025, L"reportbody", L"report body"},
      {8026, L"reportheader", L"report header"},
      {8027, L"reportlabel", L"report label"},
      {8028, L"reportfooter", L"report footer"},
      {8029, L"shape", L"shape"},
      {8030, L"subreport", L"subreport"},
      {8031, L"summary", L"summary"},
      {8032, L"table", L"table"},
      {8033, L"lastpagefooter", L"last page footer"},
      {8034, L"", L""},
      {8035, L"", L""},
      {-1, L"", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(GetControlTypeShortName(row.code), row.shortName);
    EXPECT_EQ(GetControlTypeDisplayName(row.code), row.displayName);
    // Several codes share the empty short name, so it can't lead back to one code; the reverse
    // lookup is checked only where a name exists.
    if (*row.shortName) {
      EXPECT_EQ(GetControlTypeByName(row.shortName), row.code);
    }
  }
}

// Lookup folds no case and trims no blanks: "label" is a type name, while "Label" and "label " are
// not.
TEST(ControlKinds, NamesMatchExactlyAndUnknownNamesGiveNoKind) {
  EXPECT_EQ(GetControlTypeByName(L"Label"), kKindNone);
  EXPECT_EQ(GetControlTypeByName(L"label "), kKindNone);
  EXPECT_EQ(GetControlTypeByName(L"crosstab"), kKindNone);
  EXPECT_EQ(GetControlTypeByName(L"Crosstab"), kKindNone);
  EXPECT_EQ(GetControlTypeByName(L""), kKindNone);
  EXPECT_EQ(GetControlTypeByName(L"boolean field"), kKindNone);  // display names are not type names
}

// The qualified name is the short name, a blank, and the name property in single quotes, so 8014
// with the name G1 gives groupheader 'G1'.
TEST(ControlKinds, BandsAnswerTheirKindAndNameThemselvesInMessages) {
  zrtest::FakeControlReport report;
  ZControl_Base<kKindGroupHeader> band(&report, zrtest::Props({{L"name", zrtest::Text(L"G1")}}));
  EXPECT_EQ(band.get_Type(), 8014);
  EXPECT_EQ(band.GetQualifiedName(), L"groupheader 'G1'");
  // A kind without a short name gives a name that begins with a blank.
  ZControl_Base<kKindCrosstab> crosstab(&report, zrtest::Props({{L"name", zrtest::Text(L"X")}}));
  EXPECT_EQ(crosstab.GetQualifiedName(), L" 'X'");
}

}  // namespace
