# The Debian package: cpack -G DEB in the build folder.

set(MP_PACKAGE_MAINTAINER "Materia-prima maintainers <maintainers@users.noreply.c-seed-3edc1fe8.example>"
  CACHE STRING "The Debian package's maintainer")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME materia-prima)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed binaries without their debugging sections.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MP_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The first line is the synopsis; the rest, the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "raw-material reports of a meat-packer ERP
The Reporting Matéria-Prima module of a meat-packer ERP: the synthetic and
analytic reports of the cattle slaughtered and the raw material bought in a
period, with the purchases' values by payment term.
.
The package holds the module (libmateriaprima.so, the library a host ERP
loads) and materia-prima, a program that hosts it on an embedded demo
database and prints the reports without a display: as PDF, as a workbook of
their datasets, or as JSON.")
# The libraries the binaries link, as dpkg-shlibdeps finds them; and the fonts the printed
# reports are laid out with, which no binary links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core")
# Qt's own texts (dialog buttons, the print dialog) in the module's languages; without them
# those texts stay in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
