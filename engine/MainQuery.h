#pragma once

#include "include/zreport/DataSource.h"

class ZReport;

// Builds the report's main query (parameters substituted, computed columns and the ORDER BY
// of its groups and sorts wrapped around it) and runs it on the report's data source; the
// cursor replaces the report's previous one. Value references go to the data source as bind
// values after `binds`. `cursor` only lends its column names. A query that fails leaves the
// previous cursor in place and raises the data source's error.
void BuildMainQuery(ZReport& report, fbl::smart_ptr<fbl::zsql::BindValues> binds,
                    fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor);
// The main cursor with the computed columns evaluated by the local engine; null when it
// cannot be prepared.
fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> CreateReportExpressionCursor(ZReport& report);
// Looks the group fields up again in the main cursor.
void RebindGroupColumns(ZReport& report);
// Fills the report's document metadata from its main query when the report asks for it.
void GenerateXmpMetadata(ZReport& report);
