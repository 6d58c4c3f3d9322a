#pragma once

#include <sql.h>
#include <sqlext.h>

#include "platform/lazy/LazyLibrary.h"

// The ODBC driver manager, opened on first use (LazyLibrary.h): the functions the engine calls,
// under their own names, for the code in namespace fbl and inside it. A new one needs its line
// here, else the shared library fails to link with an undefined reference to it.
namespace fbl {

extern LazyLibrary gLibodbc;
// The ODBC installer library (odbc.ini as the driver manager reads it), for a look-up that
// opens and closes it: held open, its cache of odbc.ini would outlive the drivers, which
// load it afresh with every connection.
const char* OdbcInstallerSoname();

ZR_LAZY_FUNCTION(gLibodbc, SQLAllocHandle);
ZR_LAZY_FUNCTION(gLibodbc, SQLCloseCursor);
ZR_LAZY_FUNCTION(gLibodbc, SQLColAttributeW);
ZR_LAZY_FUNCTION(gLibodbc, SQLConnectW);
ZR_LAZY_FUNCTION(gLibodbc, SQLDescribeColW);
ZR_LAZY_FUNCTION(gLibodbc, SQLDisconnect);
ZR_LAZY_FUNCTION(gLibodbc, SQLDriverConnectW);
ZR_LAZY_FUNCTION(gLibodbc, SQLExecDirectW);
ZR_LAZY_FUNCTION(gLibodbc, SQLFetch);
ZR_LAZY_FUNCTION(gLibodbc, SQLFetchScroll);
ZR_LAZY_FUNCTION(gLibodbc, SQLFreeHandle);
ZR_LAZY_FUNCTION(gLibodbc, SQLGetData);
ZR_LAZY_FUNCTION(gLibodbc, SQLGetDiagRecW);
ZR_LAZY_FUNCTION(gLibodbc, SQLGetInfoW);
ZR_LAZY_FUNCTION(gLibodbc, SQLMoreResults);
ZR_LAZY_FUNCTION(gLibodbc, SQLNumResultCols);
ZR_LAZY_FUNCTION(gLibodbc, SQLSetEnvAttr);
ZR_LAZY_FUNCTION(gLibodbc, SQLSetStmtAttrW);

}  // namespace fbl
