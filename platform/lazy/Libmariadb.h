#pragma once

#include <mysql.h>

#include "platform/lazy/LazyLibrary.h"

// The MariaDB and MySQL client library, opened on first use (LazyLibrary.h): the functions the
// engine calls, under their own names, for the code in namespace fbl and inside it. A new one needs
// its line here, else the shared library fails to link with an undefined reference to it.
namespace fbl {

extern LazyLibrary gLibmariadb;

ZR_LAZY_FUNCTION(gLibmariadb, mysql_close);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_errno);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_error);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_fetch_field);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_fetch_fields);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_fetch_lengths);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_fetch_row);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_field_count);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_free_result);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_get_server_version);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_init);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_next_result);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_num_rows);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_options);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_real_connect);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_real_escape_string);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_real_query);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_set_character_set);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_sqlstate);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_ssl_set);
ZR_LAZY_FUNCTION(gLibmariadb, mysql_store_result);

}  // namespace fbl
