# Every library the engine links, gathered in one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(ZR_PKG REQUIRED IMPORTED_TARGET
  cairo cairo-pdf cairo-ps cairo-svg cairo-png cairo-ft fontconfig
  libpng libjpeg
  pugixml sqlite3 gumbo)
# The client libraries and the TIFF writer the engine opens when a report first uses them
# (platform/lazy): the shared library is not linked to them, the static layers (tests) are.
pkg_check_modules(ZR_LAZY_PKG REQUIRED IMPORTED_TARGET libcurl libmariadb libpq libssh2 odbc libtiff-4)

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

# The sonames dlopen asks for, as the linker would have recorded them.
set(ZR_LAZY_SONAMES "")
foreach(lib IN ITEMS pq mariadb sybdb odbc odbcinst ssh2 cups curl tiff)
  find_library(ZR_LAZY_${lib}_FILE ${lib} REQUIRED)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${ZR_LAZY_${lib}_FILE} OUTPUT_VARIABLE dump)
  if(NOT dump MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "no soname in ${ZR_LAZY_${lib}_FILE}")
  endif()
  string(TOUPPER ${lib} upper)
  list(APPEND ZR_LAZY_SONAMES "ZR_SONAME_${upper}=\"${CMAKE_MATCH_1}\"")
endforeach()

# What the shared library links; zr_deps adds the client libraries for the static layers.
add_library(zr_deps_linked INTERFACE)
target_link_libraries(zr_deps_linked INTERFACE
  PkgConfig::ZR_PKG ${ZR_LITEHTML} ${ZR_ZINT_NEEDED} Threads::Threads dl)
target_include_directories(zr_deps_linked SYSTEM INTERFACE ${ZR_RAPIDXML_DIR} ${ZR_LITEHTML_DIR} ${ZR_ZINT_DIR})
add_library(zr_deps INTERFACE)
add_library(zr::deps ALIAS zr_deps)
target_link_libraries(zr_deps INTERFACE zr_deps_linked PkgConfig::ZR_LAZY_PKG ${ZR_SYBDB} ${ZR_CUPS})

include(${CMAKE_CURRENT_LIST_DIR}/QuickJS.cmake)
target_link_libraries(zr_deps_linked INTERFACE zr_quickjs)
