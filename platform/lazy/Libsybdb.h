#pragma once

#include <sybfront.h>
#include <sybdb.h>

#include "platform/lazy/LazyLibrary.h"

// FreeTDS, the SQL Server client library, opened on first use (LazyLibrary.h): the functions the
// engine calls, under their own names, for the code in namespace fbl and inside it. A new one needs
// its line here, else the shared library fails to link with an undefined reference to it.
namespace fbl {

extern LazyLibrary gLibsybdb;

ZR_LAZY_FUNCTION(gLibsybdb, dbanydatecrack);
ZR_LAZY_FUNCTION(gLibsybdb, dbclose);
ZR_LAZY_FUNCTION(gLibsybdb, dbcmd);
ZR_LAZY_FUNCTION(gLibsybdb, dbcolname);
ZR_LAZY_FUNCTION(gLibsybdb, dbcoltype);
ZR_LAZY_FUNCTION(gLibsybdb, dbconvert);
ZR_LAZY_FUNCTION(gLibsybdb, dbdata);
ZR_LAZY_FUNCTION(gLibsybdb, dbdatecrack);
ZR_LAZY_FUNCTION(gLibsybdb, dbdatlen);
ZR_LAZY_FUNCTION(gLibsybdb, dbdead);
ZR_LAZY_FUNCTION(gLibsybdb, dberrhandle);
ZR_LAZY_FUNCTION(gLibsybdb, dbexit);
ZR_LAZY_FUNCTION(gLibsybdb, dbgetuserdata);
ZR_LAZY_FUNCTION(gLibsybdb, dbinit);
ZR_LAZY_FUNCTION(gLibsybdb, dblogin);
ZR_LAZY_FUNCTION(gLibsybdb, dbloginfree);
ZR_LAZY_FUNCTION(gLibsybdb, dbmsghandle);
ZR_LAZY_FUNCTION(gLibsybdb, dbnextrow);
ZR_LAZY_FUNCTION(gLibsybdb, dbnumcols);
ZR_LAZY_FUNCTION(gLibsybdb, dbresults);
ZR_LAZY_FUNCTION(gLibsybdb, dbsetifile);
ZR_LAZY_FUNCTION(gLibsybdb, dbsetlname);
ZR_LAZY_FUNCTION(gLibsybdb, dbsetuserdata);
ZR_LAZY_FUNCTION(gLibsybdb, dbsqlexec);
ZR_LAZY_FUNCTION(gLibsybdb, dbtablecolinfo);
ZR_LAZY_FUNCTION(gLibsybdb, dbwillconvert);
ZR_LAZY_FUNCTION(gLibsybdb, tdsdbopen);

}  // namespace fbl
