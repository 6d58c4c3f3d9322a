#pragma once

class ZReport;

// The report-wide settings of the report band: paper, margins, columns, limits, event
// scripts, orientation and (for a top report) the watermark. Nothing without a band.
void ReadReportSettings(ZReport& report);
