/*
 * Writes the laid-out pages as plain text, one line for each output item with tabs between the
 * fields: page number, kind of band, control name, x, y, height and, for text controls, the text
 * shown. DumpLayout walks the pages in order and hands their output items to DumpItem, which
 * appends the line.
 */
#include "engine/LayoutDump.h"

#include "LT/props/PropertyKeys.h"
#include "LT/text/NumberText.h"
#include "controls/ControlKinds.h"
#include "controls/TextBase.h"
#include "engine/AreaRecord.h"
#include "engine/PackedItems.h"
#include "engine/Report.h"
#include "engine/ReportPage.h"

namespace {

void AppendField(std::wstring& line, const std::wstring& text) {
  line += text;
  line += L'\t';
}

void AppendNumber(std::wstring& line, int64_t value) {
  LT::AppendInt(line, value);
  line += L'\t';
}

// Line breaks inside a text would break the line apart.
std::wstring OneLine(std::wstring text) {
  for (wchar_t& c : text) {
    if (c == L'\n' || c == L'\r' || c == L'\t') c = L' ';
  }
  return text;
}

void DumpItem(std::wstring& out, int64_t page, ZControlInstance& item) {
  ZControl& control = item.control();
  const ZAreaRecord* band = control.get_Area();
  AppendNumber(out, page);
  AppendField(out, band ? GetControlTypeShortName(band->Kind()) : std::wstring(L"-"));
  AppendField(out, control.GetProperty(LT::key::name).GetString());
  AppendNumber(out, item.x);
  AppendNumber(out, item.y);
  AppendNumber(out, item.height);
  auto* text = dynamic_cast<ZControl_TextBase*>(&control);
  // A control that is not a text leaves its last field empty, but the line still ends.
  out += text ? OneLine(text->GetShownText(&item)) : std::wstring();
  out += L'\n';
}

}  // namespace

std::wstring DumpLayout(ZReport& report) {
  // Called before the page list is read; the count itself is not used.
  report.get_PageCount();
  std::wstring out;
  // A copy of the references, so the loop does not depend on the report's own list staying
  // unchanged.
  const std::vector<ZPageRef> pages = report.RootGen().pages;
  ZOutputItems output;
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i]->OutputItems(output);
    for (const ZInstanceRef& item : output.items) {
      // Texts of the page, such as its number, are those of this page.
      auto* owner = static_cast<ZReport*>(item->control().get_Owner());
      owner->drawnPage = static_cast<int32_t>(i + 1);
      DumpItem(out, static_cast<int64_t>(i + 1), *item);
      owner->drawnPage = -1;
    }
  }
  return out;
}
