# The Debian package (scripts/package: cpack -G DEB): the velor command and
# its man page, velor-gui with its desktop entry, icon and the measurement
# files' MIME types, the Python module in Debian's dist-packages, and the
# library with its CMake package. The module's folder comes from the
# configure step (-DVELOR_PYTHON_INSTALL_DIR=lib/python3/dist-packages).

# The man page, made from the command's own --help and --version.
find_program(VELOR_HELP2MAN help2man)
if(VELOR_HELP2MAN AND TARGET velor)
  set(velor_man ${CMAKE_CURRENT_BINARY_DIR}/velor.1)
  add_custom_command(
    OUTPUT ${velor_man}.gz
    COMMAND ${VELOR_HELP2MAN} --no-info --section=1 --source=velor
            "--name=Q factor of microwave resonators from reflection data"
            --output=${velor_man} $<TARGET_FILE:velor>
    COMMAND gzip -9nf ${velor_man}
    DEPENDS velor
    COMMENT "Writing the man page velor.1 from velor --help")
  add_custom_target(velor_man_page ALL DEPENDS ${velor_man}.gz)
  install(FILES ${velor_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "velor: no man page (needs help2man)")
endif()

# .s1p and .s2p files, known to the desktop as measurements velor-gui opens.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/velor-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME velor.xml)

set(CPACK_PACKAGE_NAME velor)
set(CPACK_PACKAGE_VENDOR "velor")
set(CPACK_PACKAGE_CONTACT "velor maintainers <velor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Fits the Q circle of a resonator's reflection measurement and reports the loaded and\n"
    "unloaded Q, the coupling and the resonant frequency: the velor command, the velor-gui\n"
    "desktop program, the Python module velor and the C++ library.")
string(JOIN " " CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extension is built for the one interpreter Debian 12 has.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3-numpy")
if(VELOR_PYTHON_MINOR)
  math(EXPR velor_python_next "${VELOR_PYTHON_MINOR} + 1")
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
         ", python3 (>= 3.${VELOR_PYTHON_MINOR}), python3 (<< 3.${velor_python_next})")
endif()
# velor-gui opens its windows through Qt's platform plugins.
if(TARGET velor-gui)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-qpa-plugins")
endif()
# What a program built on the installed CMake package needs beside it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libeigen3-dev, fonts-liberation, fonts-dejavu-core")
include(CPack)
