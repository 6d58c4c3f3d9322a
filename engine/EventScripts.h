#pragma once

#include "engine/ReportSettings.h"

class ZReport;

// Runs one of the report band's event scripts: a script in the report's script context, or
// a query on the report's data source whose cursor is dropped at once. Other kinds, and a
// query without a data source, do nothing.
void RunEventScript(ZReport& report, EReportEvent event);
