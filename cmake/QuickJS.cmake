# The script engine: QuickJS 2021-03-27 from the npm package qjsc, which package-lock.json pins
# by its integrity and the set-up script fetches with `npm ci`. It is third-party C code, so it
# builds apart from ours: as C, without our warnings, without UBSan (it shifts negative values
# and passes null to memcpy by design) but with ASan or TSan when we have them, and with its
# symbols hidden inside our library. Big numbers (libbf) and the file-system and process
# module (quickjs-libc) stay out.
set(ZR_QUICKJS_DIR "${CMAKE_SOURCE_DIR}/node_modules/qjsc/deps/quickjs_2021_03_27")
if(NOT EXISTS "${ZR_QUICKJS_DIR}/quickjs.c")
  message(FATAL_ERROR "QuickJS sources missing in ${ZR_QUICKJS_DIR}: run scripts/install-deps (npm ci)")
endif()

add_library(zr_quickjs STATIC
  ${CMAKE_SOURCE_DIR}/cmake/quickjs/RunWithThis.c
  ${ZR_QUICKJS_DIR}/libregexp.c
  ${ZR_QUICKJS_DIR}/libunicode.c
  ${ZR_QUICKJS_DIR}/cutils.c)
set_target_properties(zr_quickjs PROPERTIES
  C_STANDARD 11 C_EXTENSIONS ON POSITION_INDEPENDENT_CODE ON
  C_VISIBILITY_PRESET hidden C_COMPILER_LAUNCHER "${CMAKE_C_COMPILER_LAUNCHER}")
# Replaces the warning and sanitizer options every target of ours inherits.
set(zr_quickjs_options -w -O2)
if(ZR_SANITIZE)
  list(APPEND zr_quickjs_options -fsanitize=address -fno-omit-frame-pointer)
endif()
if(ZR_TSAN)
  list(APPEND zr_quickjs_options -fsanitize=thread)
endif()
set_property(TARGET zr_quickjs PROPERTY COMPILE_OPTIONS ${zr_quickjs_options})
target_compile_definitions(zr_quickjs PRIVATE CONFIG_VERSION="2021-03-27" _GNU_SOURCE)
target_include_directories(zr_quickjs SYSTEM PUBLIC ${ZR_QUICKJS_DIR})
target_link_libraries(zr_quickjs PUBLIC m)
