#pragma once

class ZReport;

// The group fields ("^groups") and the sort fields ("^sort") of the report band, each
// appended to the report's ORDER BY text in the data source's identifier quotes, groups
// first. Nothing without a data source or a band.
void ReadGroupFields(ZReport& report);
void ReadSortFields(ZReport& report);
// The ORDER BY text again from the group and sort fields as they are now, in the data
// source's quotes ('"' without one).
void RebuildOrderBy(ZReport& report);
// Makes the report's group records from the group fields, each bound to its column of the
// main cursor and to the group header and footer bands of its level. A field the cursor
// lacks is logged and gets no record.
void BindGroupFields(ZReport& report);
