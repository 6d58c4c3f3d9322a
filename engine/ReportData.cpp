/*
 * The constructor and destructor are defined here, where ZReport is complete, because destroying
 * `pageReports` deletes ZReport objects.
 */
#include "engine/ReportData.h"

#include "engine/Report.h"

ZReportData::ZReportData() = default;

ZReportData::~ZReportData() = default;
