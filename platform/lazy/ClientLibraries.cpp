// The client libraries and the TIFF writer opened on first use; the build gives their sonames.
#include "platform/lazy/LazyLibrary.h"

namespace fbl {

constinit LazyLibrary gLibpq{ZR_SONAME_PQ};
constinit LazyLibrary gLibmariadb{ZR_SONAME_MARIADB};
constinit LazyLibrary gLibsybdb{ZR_SONAME_SYBDB};
constinit LazyLibrary gLibodbc{ZR_SONAME_ODBC};
constinit LazyLibrary gLibssh2{ZR_SONAME_SSH2};
constinit LazyLibrary gLibcups{ZR_SONAME_CUPS};
constinit LazyLibrary gLibcurl{ZR_SONAME_CURL};
constinit LazyLibrary gLibtiff{ZR_SONAME_TIFF};

const char* OdbcInstallerSoname() { return ZR_SONAME_ODBCINST; }

}  // namespace fbl
