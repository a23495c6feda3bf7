# The Debian package (scripts/package: cpack -G DEB): the velor command and
# its man page, velor-gui with its desktop entry, icon and the measurement
# files' MIME types, the Python module in Debian's dist-packages, and the
# library with its CMake package. The module's folder comes from the
# configure step (-DVELOR_PYTHON_INSTALL_DIR=lib/python3/dist-packages).

# The man page, made from the command's own --help and --version, with the
# examples of cmake/velor-man.h2m.
find_program(VELOR_HELP2MAN help2man)
if(VELOR_HELP2MAN AND TARGET velor)
  set(velor_man ${CMAKE_CURRENT_BINARY_DIR}/velor.1)
  add_custom_command(
    OUTPUT ${velor_man}.gz
    COMMAND ${VELOR_HELP2MAN} --no-info --section=1 --source=velor
            "--name=Q factor of microwave resonators from reflection data"
            --include=${PROJECT_SOURCE_DIR}/cmake/velor-man.h2m --output=${velor_man}
            $<TARGET_FILE:velor>
    COMMAND gzip -9nf ${velor_man}
    DEPENDS velor ${PROJECT_SOURCE_DIR}/cmake/velor-man.h2m
    COMMENT "Writing the man page velor.1 from velor --help")
  add_custom_target(velor_man_page ALL DEPENDS ${velor_man}.gz)
  install(FILES ${velor_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "velor: no man page (needs help2man)")
endif()

# .s1p and .s2p files, known to the desktop as measurements velor-gui opens.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/velor-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME velor.xml)

# The licence in Debian's form, from the repository's LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE velor_licence)
string(STRIP "${velor_licence}" velor_licence)
string(REPLACE "\n\n" "\n.\n" velor_licence "${velor_licence}")
string(REPLACE "\n" "\n " velor_licence "${velor_licence}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: velor\n\n"
     "Files: *\n"
     "Copyright: 2026 The velor developers\n"
     "License: Expat\n ${velor_licence}\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The examples the man page names, with their true values.
install(FILES ${PROJECT_SOURCE_DIR}/examples/one_port.s1p ${PROJECT_SOURCE_DIR}/examples/two_port.s2p
              ${PROJECT_SOURCE_DIR}/examples/impedance.txt ${PROJECT_SOURCE_DIR}/examples/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/velor/examples)

# Compiled files that Python writes beside the module go on remove.
if(VELOR_PYTHON_INSTALL_DIR)
  set(velor_python_folder /usr/${VELOR_PYTHON_INSTALL_DIR}/velor)
  if(IS_ABSOLUTE ${VELOR_PYTHON_INSTALL_DIR})
    set(velor_python_folder ${VELOR_PYTHON_INSTALL_DIR}/velor)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/prerm.in ${CMAKE_CURRENT_BINARY_DIR}/debian/prerm
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                 GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/prerm)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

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
# Binaries without their symbols: the package carries what runs.
set(CPACK_STRIP_FILES ON)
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
