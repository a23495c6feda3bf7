# The library for other programs as an installed CMake package:
#   find_package(velor 1.0 REQUIRED)
#   target_link_libraries(app PRIVATE velor::velor)
include(CMakePackageConfigHelpers)

install(TARGETS velor_api velor_driver velor_results velor_plot velor_s21 velor_analysis velor_input
                velor_platform velor_text
        EXPORT velorTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
install(FILES ${PROJECT_SOURCE_DIR}/api/include/velor/velor.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velor COMPONENT library)
# The records the public header shares with the program, and the table of
# their fields.
install(FILES ${PROJECT_SOURCE_DIR}/analysis/fit_options.h
              ${PROJECT_SOURCE_DIR}/analysis/port_reading.h
              ${PROJECT_SOURCE_DIR}/analysis/port_result.h
              ${PROJECT_SOURCE_DIR}/analysis/results_record.h
              ${PROJECT_SOURCE_DIR}/analysis/resonance_kind.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velor/contracts/analysis COMPONENT library)
install(FILES ${PROJECT_SOURCE_DIR}/s21/s21_fit_result.h ${PROJECT_SOURCE_DIR}/s21/s21_record.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velor/contracts/s21 COMPONENT library)
install(FILES ${PROJECT_SOURCE_DIR}/results/record_fields.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velor/contracts/results COMPONENT library)

set(velor_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/velor)
install(EXPORT velorTargets NAMESPACE velor:: DESTINATION ${velor_cmake_dir} COMPONENT library)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/velor-config.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/velor-config.cmake
                              INSTALL_DESTINATION ${velor_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/velor-config-version.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/velor-config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/velor-config-version.cmake
        DESTINATION ${velor_cmake_dir} COMPONENT library)
