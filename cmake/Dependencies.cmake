# Every library the engine links, gathered in one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(ZR_PKG REQUIRED IMPORTED_TARGET
  cairo cairo-pdf cairo-ps cairo-svg cairo-png cairo-ft fontconfig
  libpng libjpeg libtiff-4
  pugixml sqlite3 libcurl
  gumbo libmariadb libpq libssh2 odbc)

find_library(ZR_LITEHTML litehtml REQUIRED)
# zint ships no pkg-config file.
find_library(ZR_ZINT zint PATHS /usr/lib REQUIRED)
find_path(ZR_ZINT_DIR zint.h REQUIRED)
# The library's own ZBarcode_ forwarders answer every reference to zint, so zint must stay a
# needed library even where the linker drops unreferenced ones.
set(ZR_ZINT_NEEDED "-Wl,--push-state,--no-as-needed" ${ZR_ZINT} "-Wl,--pop-state")
find_library(ZR_SYBDB sybdb REQUIRED)
find_library(ZR_CUPS cups REQUIRED)
find_path(ZR_RAPIDXML_DIR rapidxml.hpp PATH_SUFFIXES rapidxml REQUIRED)
find_path(ZR_LITEHTML_DIR litehtml.h PATH_SUFFIXES litehtml REQUIRED)

add_library(zr_deps INTERFACE)
add_library(zr::deps ALIAS zr_deps)
target_link_libraries(zr_deps INTERFACE
  PkgConfig::ZR_PKG ${ZR_LITEHTML} ${ZR_ZINT_NEEDED} ${ZR_SYBDB} ${ZR_CUPS} Threads::Threads dl)
target_include_directories(zr_deps SYSTEM INTERFACE ${ZR_RAPIDXML_DIR} ${ZR_LITEHTML_DIR} ${ZR_ZINT_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/QuickJS.cmake)
target_link_libraries(zr_deps INTERFACE zr_quickjs)
