# The Debian package of scanhost and the eight modules, built from the build
# tree with `cpack -G DEB`: what `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scanhost)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Probe Columns project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "IPv4 scanner with SNMP, reverse-DNS and ARP column plug-ins")
set(CPACK_PACKAGE_DESCRIPTION
  "scanhost scans IPv4 addresses, ranges and CIDR blocks with column plug-in modules
and prints one row per address as a table, CSV, JSON or an HTML report. The
package holds the eight modules: the SNMP agent's system description, uptime,
name, location, contact and object identifier (SNMP v1, v2c or v3), the
reverse-DNS aliases and the ARP hardware address, whose vendor scanhost
names from the IEEE registry (ieee-data).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Probe Columns project <probe-columns@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://probe-columns.example.org/")
# The C and C++ run-time libraries that the program and the modules link,
# found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The IEEE registry that the Vendor column reads; without it the column is
# blank.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ieee-data)
include(CPack)
