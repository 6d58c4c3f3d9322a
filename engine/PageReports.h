#pragma once

#include "LT/tree/LContainer.h"

class ZReport;

// Makes one report for each page definition under "/Pages", over the report's own data:
// its data source when it has one, else its cursor. Their band names get the report's name
// as prefix, and the messages of their loading move to the report's log.
void LoadPageReports(ZReport& report, LT::LContainer& tree);
