# The Debian package of scanhost and the eight modules, built from the build
# tree with `cpack -G DEB`: what `cmake --install` puts under /usr, with the
# licence, the changelog and the README in /usr/share/doc/scanhost.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scanhost)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Probe Columns project")
set(CPACK_PACKAGE_CONTACT "Probe Columns project <maintainers@probe-columns.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "IPv4 scanner with SNMP, reverse-DNS and ARP column plug-ins")
# Lines under 80 columns, as dpkg and lintian want them.
set(CPACK_PACKAGE_DESCRIPTION
  "scanhost scans IPv4 addresses, ranges and CIDR blocks with column plug-in
modules and prints one row per address as a table, CSV, JSON or an HTML
report. The package holds the eight modules: the SNMP agent's system
name, description, uptime, object identifier, location and contact (SNMP
v1, v2c or v3), the reverse-DNS aliases and the ARP hardware address,
whose vendor scanhost names from the IEEE registry (ieee-data), and the
maker that IANA's enterprise numbers name for the object identifier
(libwireshark-data).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Debian revision: the package is built apart from the sources, so its
# changelog is changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Probe Columns project <maintainers@probe-columns.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://probe-columns.org/")
# The C and C++ run-time libraries that the program and the modules link,
# found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The registries that the Vendor and Maker columns read; without them the
# columns are blank.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ieee-data, libwireshark-data")
# The modules are private to scanhost (no soname, /usr/lib/scanhost/plugins):
# no shlibs file, and CPack adds no ldconfig calls for a folder that deep.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

# /usr/share/doc/scanhost: the licence in Debian's machine-readable form, the
# changelog compressed without a timestamp, and the README.
set(package_doc share/doc/scanhost)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in
  ${CMAKE_BINARY_DIR}/package/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.Debian.gz
  COMMAND gzip -9n -f -k ${CMAKE_BINARY_DIR}/package/changelog.Debian
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.Debian
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.Debian.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
  ${CMAKE_BINARY_DIR}/package/changelog.Debian.gz
  DESTINATION ${package_doc})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${package_doc})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/lintian-overrides
  DESTINATION share/lintian/overrides RENAME scanhost)
include(CPack)
