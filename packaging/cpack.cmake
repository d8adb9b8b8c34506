# SPDX-License-Identifier: MIT
# cpack -G DEB: ruvo_<version>_<arch>.deb, installed under /usr, the settings file a conffile in
# /etc/ruvo. Dependencies on shared libraries come from dpkg-shlibdeps; the ones it cannot see are
# named here: the time-zone data, xdg-open (Ctrl+I), the Japanese Gothic font and Qt's platform
# plugins; Qt's Japanese translations are recommended.
set(CPACK_PACKAGE_NAME "ruvo")
set(CPACK_PACKAGE_VENDOR "the RUVO developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Four Pillars calculator of a birth date")
set(CPACK_PACKAGE_HOMEPAGE_URL "${RUVO_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# The install scripts see the real prefix /usr (and stage through DESTDIR), so the settings file
# lands in /etc/ruvo with its link beside the program.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_PACKAGE_NAME "ruvo")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "RUVO developers <${RUVO_MAINTAINER_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the extended description, each line
# indented by CPack, a lone "." for the empty line between paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "RUVO calculates the Four Pillars (四柱推命) reading of a birth date in a
window with a Japanese interface: the weekday, the day count, the Julian day,
the year, month and day pillars, the day-stem polarity, the Ten-God and
Twelve-stage stars and the void branches, and a full chart with the hour
pillar, hidden stems and luck pillars.
.
The same results come from the command line, without a display, for one
date or a long list (record lines or tab-separated rows).")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "tzdata, xdg-utils, fonts-ipafont-gothic, qt6-qpa-plugins, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
