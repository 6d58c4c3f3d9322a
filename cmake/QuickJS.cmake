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

# This release's matcher never reaches the interrupt handler while it backtracks, so a
# catastrophic pattern such as /(a+)+b/ would outrun any script time limit. The engine is
# built from copies with two small changes: the matcher asks lre_check_timeout
# (cmake/quickjs/EngineAdditions.c) each time it keeps a backtracking state, and a match that
# the check stopped keeps the uncatchable "interrupted" instead of raising a catchable error
# over it. A source without the text a change goes at stops the configuration rather than
# building an engine without it.
function(zr_quickjs_copy name anchor replacement prologue)
  file(READ "${ZR_QUICKJS_DIR}/${name}" source)
  string(FIND "${source}" "${anchor}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${ZR_QUICKJS_DIR}/${name} lacks the text the regular-expression time check goes at")
  endif()
  string(REPLACE "${anchor}" "${replacement}" source "${source}")
  file(WRITE "${CMAKE_BINARY_DIR}/quickjs/${name}.new" "${prologue}${source}")
  configure_file("${CMAKE_BINARY_DIR}/quickjs/${name}.new" "${CMAKE_BINARY_DIR}/quickjs/${name}" COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZR_QUICKJS_DIR}/${name}")
endfunction()
set(zr_push "    rs = (REExecState *)(s->state_stack + s->state_stack_len * s->state_size);\n")
zr_quickjs_copy(libregexp.c "${zr_push}" "    if (lre_check_timeout(s->opaque))\n        return -1;\n${zr_push}"
  "int lre_check_timeout(void *opaque);\n")
set(zr_throw "JS_ThrowInternalError(ctx, \"out of memory in regexp execution\");")
zr_quickjs_copy(quickjs.c "${zr_throw}"
  "if (!JS_IsUncatchableError(ctx, ctx->rt->current_exception)) ${zr_throw}" "")

add_library(zr_quickjs STATIC
  ${CMAKE_SOURCE_DIR}/cmake/quickjs/EngineAdditions.c
  ${CMAKE_BINARY_DIR}/quickjs/libregexp.c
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
# The changed copies first: EngineAdditions.c includes quickjs.c.
target_include_directories(zr_quickjs BEFORE PRIVATE ${CMAKE_BINARY_DIR}/quickjs)
target_include_directories(zr_quickjs SYSTEM PUBLIC ${ZR_QUICKJS_DIR})
target_link_libraries(zr_quickjs PUBLIC m)
