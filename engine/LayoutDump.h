#pragma once

#include <string>

class ZReport;

// The generated pages as text, one line per placed control in placement order: the page
// (from 1), the kind of the control's band, the control's "name", its x, y and height on
// the page and its display text, separated by tabs. A debugging aid: it shows where
// generation put things without drawing them.
std::wstring DumpLayout(ZReport& report);
