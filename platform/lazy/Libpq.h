#pragma once

#include <libpq-fe.h>

#include "platform/lazy/LazyLibrary.h"

// The PostgreSQL client library, opened on first use (LazyLibrary.h): the functions the engine
// calls, under their own names, for the code in namespace fbl and inside it. A new one needs its
// line here, else the shared library fails to link with an undefined reference to it.
namespace fbl {

extern LazyLibrary gLibpq;

ZR_LAZY_FUNCTION(gLibpq, PQclear);
ZR_LAZY_FUNCTION(gLibpq, PQconndefaults);
ZR_LAZY_FUNCTION(gLibpq, PQconnectdb);
ZR_LAZY_FUNCTION(gLibpq, PQconninfoFree);
ZR_LAZY_FUNCTION(gLibpq, PQerrorMessage);
ZR_LAZY_FUNCTION(gLibpq, PQexec);
ZR_LAZY_FUNCTION(gLibpq, PQexecParams);
ZR_LAZY_FUNCTION(gLibpq, PQfinish);
ZR_LAZY_FUNCTION(gLibpq, PQfname);
ZR_LAZY_FUNCTION(gLibpq, PQfreemem);
ZR_LAZY_FUNCTION(gLibpq, PQftype);
ZR_LAZY_FUNCTION(gLibpq, PQgetisnull);
ZR_LAZY_FUNCTION(gLibpq, PQgetlength);
ZR_LAZY_FUNCTION(gLibpq, PQgetvalue);
ZR_LAZY_FUNCTION(gLibpq, PQnfields);
ZR_LAZY_FUNCTION(gLibpq, PQntuples);
ZR_LAZY_FUNCTION(gLibpq, PQresStatus);
ZR_LAZY_FUNCTION(gLibpq, PQresultErrorField);
ZR_LAZY_FUNCTION(gLibpq, PQresultErrorMessage);
ZR_LAZY_FUNCTION(gLibpq, PQresultStatus);
ZR_LAZY_FUNCTION(gLibpq, PQsetClientEncoding);
ZR_LAZY_FUNCTION(gLibpq, PQsetNoticeProcessor);
ZR_LAZY_FUNCTION(gLibpq, PQstatus);
ZR_LAZY_FUNCTION(gLibpq, PQunescapeBytea);

}  // namespace fbl
