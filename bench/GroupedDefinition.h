/*
 * Builds the XML text of a report definition in memory, along with the values of the records it is
 * run on. Definition joins elements made by Control, whose properties come from Prop directly or
 * through Placed and Band. None of the helpers escapes its arguments, so callers pass text that is
 * already valid inside a double-quoted attribute. The field names grp and c1 onwards must match
 * the columns of the table the report reads.
 */
#pragma once

// The benchmarks' grouped report: 7 integer columns grp, c1..c7 in 40 groups, a subtotal
// per group and page numbers.
#include <string>

namespace zrbench {

// GroupOf spreads the records evenly in unbroken runs: of 10,000, record 249 gives 249 * 40 /
// 10000 = 0 and G100, record 250 gives G101, and the last one G139.
constexpr int kGroups = 40;
constexpr int kColumns = 7;

// The group of record r (0-based) of `records`, and its value in column c (1-based).
inline std::string GroupOf(int r, int records) { return "G" + std::to_string(100 + r * kGroups / records); }
// Multiplies before taking the remainder: record 250 in column 4 gives 1000 % 1000 = 0.
inline int ValueOf(int r, int c) { return r * c % 1000; }

inline std::wstring Control(const std::wstring& node, const std::wstring& type, const std::wstring& properties) {
  return L"<" + node + L"><Properties>" + properties + L"</Properties><Type value=\"" + type + L"\"/></" + node + L">";
}

inline std::wstring Prop(const std::wstring& name, const std::wstring& value) {
  return L"<" + name + L" value=\"" + value + L"\"/>";
}

inline std::wstring Placed(const std::wstring& name, int x, int y, int width) {
  return Prop(L"name", name) + Prop(L"position", std::to_wstring(x) + L";" + std::to_wstring(y)) +
         Prop(L"size", std::to_wstring(width) + L";20");
}

inline std::wstring Band(const std::wstring& name, int y) { return Prop(L"name", name) + Prop(L"position", L"0;" + std::to_wstring(y)) + Prop(L"size", L"840;16"); }

// Page header, group header, body of 7 fields, group footer with a subtotal, page footer.
inline std::wstring Definition() {
  std::wstring controls;
  // The value of ^groups is itself an XML text, escaped so that it can stand in an attribute;
  // decoded, it names grp as field0.
  controls += Control(L"C01", L"report",
                      Prop(L"name", L"Bench") + Prop(L"size", L"840;300") + Prop(L"margin_left", L"10") +
                          Prop(L"margin_top", L"10") + Prop(L"margin_right", L"10") + Prop(L"margin_bottom", L"10") +
                          Prop(L"max_pages", L"32768") +
                          Prop(L"^groups", L"&lt;properties&gt;&lt;field0 value=&quot;grp&quot;/&gt;&lt;/properties&gt;"));
  controls += Control(L"C02", L"pageheader", Band(L"PH", 0));
  controls += Control(L"C03", L"expression", Placed(L"Title", 40, 20, 300) + Prop(L"label", L"Bench report"));
  controls += Control(L"C04", L"groupheader", Band(L"GH", 60) + Prop(L"^index", L"0"));
  controls += Control(L"C05", L"expression", Placed(L"Group", 40, 80, 200) + Prop(L"label", L"$F(grp)"));
  controls += Control(L"C06", L"reportbody", Band(L"Body", 120));
  // Fields stand 110 apart: the first at 40, the seventh at 700, ending at 800. An eighth would
  // end at 910, beyond the 840 of the bands.
  for (int c = 1; c <= kColumns; ++c) {
    const std::wstring name = L"c" + std::to_wstring(c);
    controls += Control(L"C1" + std::to_wstring(c), L"expression",
                        Placed(name, 40 + (c - 1) * 110, 140, 100) + Prop(L"label", L"$F(" + name + L")"));
  }
  controls += Control(L"C20", L"groupfooter", Band(L"GF", 164) + Prop(L"^index", L"0"));
  controls += Control(L"C21", L"summary", Placed(L"Subtotal", 40, 184, 100) + Prop(L"value", L"c1"));
  controls += Control(L"C22", L"pagefooter", Band(L"PF", 240));
  controls += Control(L"C23", L"expression", Placed(L"PageNo", 40, 260, 300) + Prop(L"label", L"Page $(page) of $(pagetotal)"));
  return L"<properties><api value=\"4\"/><PMX value=\"4\"/><PMY value=\"4\"/><Controls>" + controls +
         L"</Controls></properties>";
}

}  // namespace zrbench
