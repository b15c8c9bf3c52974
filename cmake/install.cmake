# cmake --install: the wxl command and its data, the public headers under
# include/wxl, the libraries, a CMake package (find_package(wxl) gives
# wxl::pc, wxl::gfx and wxl::front_end) and a pkg-config file (wxl.pc).
include(CMakePackageConfigHelpers)

# The names a program of one's own links, the same in the build tree.
set_target_properties(wxl_pc PROPERTIES EXPORT_NAME pc)
set_target_properties(wxl_gfx PROPERTIES EXPORT_NAME gfx)
set_target_properties(wxl_host PROPERTIES EXPORT_NAME front_end OUTPUT_NAME wxl_front_end)
set_target_properties(wxl_host_portable PROPERTIES EXPORT_NAME host_portable)
add_library(wxl::pc ALIAS wxl_pc)
add_library(wxl::gfx ALIAS wxl_gfx)
add_library(wxl::front_end ALIAS wxl_host)

install(TARGETS wxl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS wxl_pc wxl_gfx wxl_host_portable wxl_host
        EXPORT wxlTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Headers: the machine as a program sees it (pc/pc.h and what it includes),
# the library's one header and the front end's one call.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/pc/ DESTINATION ${WXL_INSTALL_INCLUDEDIR}/pc
        FILES_MATCHING PATTERN "*.h")
install(FILES ${CMAKE_SOURCE_DIR}/gfx/gfx.h DESTINATION ${WXL_INSTALL_INCLUDEDIR}/gfx)
install(FILES ${CMAKE_SOURCE_DIR}/host/wxl.h DESTINATION ${WXL_INSTALL_INCLUDEDIR}/host)

# wxl's data: the demonstration's picture files and the tour.
install(FILES ${WXL_DATA_DIR}/zubface.pcx ${WXL_DATA_DIR}/bhole.pcx ${WXL_DATA_DIR}/tour.keys
        DESTINATION ${WXL_INSTALL_DATADIR})

# The front end's dependencies, for the package and wxl.pc: threads and the
# dynamic loader's library (its PNG and GIF encoders are its own). SDL,
# Xlib and FFmpeg's libraries are not among them: the front end opens them
# when a window opens or a video is recorded (a program of one's own has
# them where they are installed).
set(WXL_PC_LIBS_DL "")
if(CMAKE_DL_LIBS)
  set(WXL_PC_LIBS_DL " -l${CMAKE_DL_LIBS}")
endif()

set(WXL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/wxl)
install(EXPORT wxlTargets NAMESPACE wxl:: DESTINATION ${WXL_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/wxlConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/wxlConfig.cmake
                              INSTALL_DESTINATION ${WXL_CMAKE_DIR}
                              PATH_VARS WXL_INSTALL_INCLUDEDIR WXL_INSTALL_DATADIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/wxlConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/wxlConfig.cmake ${CMAKE_BINARY_DIR}/wxlConfigVersion.cmake
        DESTINATION ${WXL_CMAKE_DIR})

# pkg-config: paths relative to the file's own place (${pcfiledir}), so the
# installed tree can move.
file(RELATIVE_PATH WXL_PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_PREFIX})
configure_file(${CMAKE_SOURCE_DIR}/cmake/wxl.pc.in ${CMAKE_BINARY_DIR}/wxl.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/wxl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
