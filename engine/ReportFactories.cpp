/*
 * Creates reports for callers that see only I_ZReportEx: each overload selects a ZReport
 * constructor and hands back the new object as a raw pointer, taking no further reference on it
 * here.
 */
#include "engine/Report.h"

namespace fbl::zsql {

I_ZReportEx* CreateZReport(I_ZProjectEx* project, smart_ptr<I_DataSource> source, std::wstring&& definition) {
  // Without a query argument the definition names the query item, and the source is opened for
  // reading and writing.
  return new ZReport(project, std::move(source), kLocationClient, kLockReadWrite, kRandomAccess, nullptr,
                     std::move(definition));
}

I_ZReportEx* CreateZReport(I_ZProjectEx* project, smart_ptr<I_DataSource> source, const std::wstring& query,
                           std::wstring&& definition) {
  // A query supplied by the caller runs with a read-only lock.
  return new ZReport(project, std::move(source), query, kLocationClient, kLockReadOnly, kRandomAccess, nullptr,
                     std::move(definition));
}

I_ZReportEx* CreateZReport(I_ZProjectEx* project, smart_ptr<I_DataSourceCursor> cursor, std::wstring&& definition) {
  // The null parent makes this a report of its own, not a nested one.
  return new ZReport(project, std::move(cursor), std::move(definition), nullptr);
}

I_ZReportEx* CreateZReport(I_ZProjectEx* project, smart_ptr<I_DataSourceCursor> cursor,
                           smart_ptr<I_Disk_Location> location) {
  return new ZReport(project, std::move(cursor), std::move(location));
}

}  // namespace fbl::zsql
