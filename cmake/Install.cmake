# What `cmake --install` gives an embedder: libzreport.so with its soname, the zreport
# program, the exported headers with what they include, a pkg-config file and a CMake package.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZR_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/zreport)
set(ZR_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zreport)

install(TARGETS zreport EXPORT zreportTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET zreport_host)
  # The installed program finds the library beside it in any prefix.
  set_target_properties(zreport_host PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS zreport_host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(CODE "set(ZR_SOURCE_ROOT \"${CMAKE_SOURCE_DIR}\")
set(ZR_HEADER_DIR \"${ZR_HEADER_DIR}\")
set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
set(PROJECT_VERSION \"${PROJECT_VERSION}\")
set(ZR_PC_TEMPLATE \"${CMAKE_SOURCE_DIR}/cmake/zreport.pc.in\")
set(ZR_PC_WORK \"${CMAKE_BINARY_DIR}/install-work\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallHeaders.cmake)
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallPkgConfig.cmake)

install(EXPORT zreportTargets NAMESPACE zreport:: DESTINATION ${ZR_PACKAGE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/zreportConfig.cmake.in
  ${CMAKE_BINARY_DIR}/zreportConfig.cmake INSTALL_DESTINATION ${ZR_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/zreportConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/zreportConfig.cmake ${CMAKE_BINARY_DIR}/zreportConfigVersion.cmake
  DESTINATION ${ZR_PACKAGE_DIR})
