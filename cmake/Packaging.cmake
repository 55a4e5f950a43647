# Debian packages of the install components (`cpack -G DEB` in a build configured with
# CMAKE_INSTALL_PREFIX=/usr: tools/build-packages):
#   libqv1588-1    the expert library under its SONAME
#   libqv1588-dev  the header, the .so link, the CMake package and qv1588.pc
#   corbel         the program, its manual page and completion, the systemd unit
# Versions come from the project's one version; dependencies on system libraries from the
# binaries (dpkg-shlibdeps). corbel loads the library with dlopen, which dpkg-shlibdeps
# cannot see, so it names it itself.
set(QV_DEB_SOURCE ${PROJECT_SOURCE_DIR}/packaging/debian)
set(QV_DEB_MAINTAINER "qv-1588 maintainers <maintainers@users.noreply.c-seed-ed7efe57.example>")

# Each package's copyright and changelog, as Debian's policy has them.
configure_file(${QV_DEB_SOURCE}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(QV_DEB_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${QV_DEB_CHANGELOG}
  COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${QV_DEB_CHANGELOG}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(qv_deb_changelog ALL DEPENDS ${QV_DEB_CHANGELOG})
set(QV_DEB_COMPONENTS library development corbel)
set(QV_DEB_PACKAGES libqv1588-1 libqv1588-dev corbel)
foreach(component package IN ZIP_LISTS QV_DEB_COMPONENTS QV_DEB_PACKAGES)
  install(FILES ${QV_DEB_SOURCE}/copyright ${QV_DEB_CHANGELOG}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qv1588)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "qv-1588")
set(CPACK_PACKAGE_CONTACT "${QV_DEB_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL ${QV_DEB_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QV_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The shlibs file is our own rather than CPack's, whose ldconfig calls in the maintainer
# scripts Debian replaced by the ldconfig trigger.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
configure_file(${QV_DEB_SOURCE}/libqv1588-1/shlibs.in ${CMAKE_CURRENT_BINARY_DIR}/shlibs @ONLY)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_BINARY_DIR}/shlibs ${QV_DEB_SOURCE}/libqv1588-1/triggers
    ${QV_DEB_SOURCE}/libqv1588-1/postinst ${QV_DEB_SOURCE}/libqv1588-1/postrm)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# A description's lines (after the summary) stay within 80 columns for dpkg and apt.
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION
    "IEEE 1588 (PTP) clocks as items of a host configuration framework
The expert library that a host loads to find the PTP clock ports of a
network that answer management messages, read their datasets as typed
properties, validate changes and write them with management SET and
COMMAND requests.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libqv1588-1 (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "IEEE 1588 (PTP) clocks as items of a host configuration framework (headers)
The public headers of the expert library, its link, a CMake package
(find_package(qv1588)) and a pkg-config file, for hosts that link or load
the library.")

set(CPACK_DEBIAN_CORBEL_PACKAGE_SECTION net)
set(CPACK_DEBIAN_CORBEL_PACKAGE_DEPENDS "libqv1588-1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_CORBEL_PACKAGE_CONTROL_EXTRA
    ${QV_DEB_SOURCE}/corbel/postinst ${QV_DEB_SOURCE}/corbel/prerm ${QV_DEB_SOURCE}/corbel/postrm)
set(CPACK_DEBIAN_CORBEL_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_CORBEL_DESCRIPTION
    "find, read and configure the IEEE 1588 (PTP) clocks of a network
corbel lists the PTP clock ports that answer management messages, shows
their datasets, writes their settings and watches them. corbel serve keeps
them as a JSON API, Prometheus metrics and a page for the browser (the
systemd unit corbel-serve, installed disabled).")

include(CPack)
