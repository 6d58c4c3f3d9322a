#include "engine/GroupFields.h"

#include "engine/Report.h"

void BindGroupFields(ZReport& report) {
  report.query.groups.clear();
  if (!report.query.cursor || !report.BandProperty(L"^groups")) return;
}
