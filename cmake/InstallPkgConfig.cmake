cmake_policy(VERSION 3.25)
# Writes zreport.pc for the prefix the install goes to (which `cmake --install --prefix` may
# choose after configuring). ZR_PC_TEMPLATE, ZR_PC_WORK and the variables the template names
# come from the caller.
set(ZR_PREFIX "${CMAKE_INSTALL_PREFIX}")
configure_file("${ZR_PC_TEMPLATE}" "${ZR_PC_WORK}/zreport.pc" @ONLY)
file(INSTALL "${ZR_PC_WORK}/zreport.pc" DESTINATION "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig")
