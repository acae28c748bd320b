# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Installation beyond the programs, and the Debian packages that `cpack -G DEB` makes from it:
#   tessera         the app, the command line and the decoder helper
#   tessera-signer  the signing service with its systemd unit
# Every install() rule names one of the two components, so each package holds only its files.
include(GNUInstallDirs)

set(TESSERA_HOMEPAGE "https://tessera.ro" CACHE STRING "Project homepage, written into the AppStream metainfo")
set(TESSERA_SCREENSHOTS_URL "${TESSERA_HOMEPAGE}/screenshots" CACHE STRING
    "Where the screenshots of docs/screenshots are published, for the AppStream metainfo")
set(TESSERA_MAINTAINER "Tessera maintainers <maintainers@tessera.ro>" CACHE STRING "Debian Maintainer field")

# Debian wants manual pages and changelogs compressed, without a time stamp in the gzip header.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(tessera_install_gzipped source destination component)
  get_filename_component(name "${source}" NAME)
  set(output "${PROJECT_BINARY_DIR}/packaging/${component}/${name}.gz")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/packaging/${component}"
    COMMAND ${GZIP_PROGRAM} -9n -c "${source}" > "${output}"
    DEPENDS "${source}" VERBATIM)
  add_custom_target(gzip_${component}_${name} ALL DEPENDS "${output}")
  install(FILES "${output}" DESTINATION "${destination}" COMPONENT ${component})
endfunction()

set(packaging "${PROJECT_SOURCE_DIR}/cmake/packaging")

# A system install (prefix /usr, as the packages use) puts the service's settings in /etc and its
# unit where Debian 12 keeps units; any other prefix keeps both inside the prefix.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(TESSERA_SIGNER_CONFIG_DIR /etc/tessera-signer)
  set(TESSERA_SYSTEMD_UNIT_DIR /lib/systemd/system)
else()
  set(TESSERA_SIGNER_CONFIG_DIR ${CMAKE_INSTALL_SYSCONFDIR}/tessera-signer)
  set(TESSERA_SYSTEMD_UNIT_DIR ${CMAKE_INSTALL_LIBDIR}/systemd/system)
endif()

# The app package.
tessera_install_gzipped("${PROJECT_SOURCE_DIR}/docs/man/tessera.1" "${CMAKE_INSTALL_MANDIR}/man1" tessera)
if(TESSERA_BUILD_APP)
  configure_file("${PROJECT_SOURCE_DIR}/app/desktop/ro.tessera.Tessera.metainfo.xml.in"
                 "${PROJECT_BINARY_DIR}/packaging/ro.tessera.Tessera.metainfo.xml" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/packaging/ro.tessera.Tessera.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT tessera)
endif()

# The signing service package: the unit, its settings (a conffile), the manual page.
tessera_install_gzipped("${PROJECT_SOURCE_DIR}/docs/man/tessera-signer.1" "${CMAKE_INSTALL_MANDIR}/man1"
                        tessera-signer)
install(FILES "${PROJECT_SOURCE_DIR}/signer/dist/tessera-signer.service" DESTINATION ${TESSERA_SYSTEMD_UNIT_DIR}
        COMPONENT tessera-signer)
install(FILES "${PROJECT_SOURCE_DIR}/signer/dist/tessera-signer.conf" DESTINATION ${TESSERA_SIGNER_CONFIG_DIR}
        COMPONENT tessera-signer)

install(FILES "${PROJECT_SOURCE_DIR}/signer/dist/nginx-tessera-signer.conf"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tessera-signer/examples" COMPONENT tessera-signer)

foreach(component tessera tessera-signer)
  configure_file("${packaging}/copyright.in" "${PROJECT_BINARY_DIR}/packaging/${component}/copyright" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/packaging/${component}/copyright"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${component}" COMPONENT ${component})
  configure_file("${packaging}/changelog.Debian.in" "${PROJECT_BINARY_DIR}/packaging/${component}/changelog.Debian"
                 @ONLY)
  tessera_install_gzipped("${PROJECT_BINARY_DIR}/packaging/${component}/changelog.Debian"
                          "${CMAKE_INSTALL_DATADIR}/doc/${component}" ${component})
endforeach()

# CPack: one .deb per component, dependencies found by dpkg-shlibdeps, binaries stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessera)
set(CPACK_PACKAGE_VENDOR Tessera)
set(CPACK_PACKAGE_CONTACT "${TESSERA_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL tessera tessera-signer)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSERA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TESSERA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_TESSERA_PACKAGE_NAME tessera)
set(CPACK_DEBIAN_TESSERA_PACKAGE_SECTION utils)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the platform plugins (xcb for the window,
# offscreen for the command line), the QML modules the screens import, SVG and image plugins, fonts.
set(CPACK_DEBIAN_TESSERA_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-dialogs, qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, qml6-module-qtquick-templates, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, libqt6svg6, qt6-image-formats-plugins, fonts-inter, fonts-noto-core")
# QtKeychain (found by dpkg-shlibdeps) loads libsecret at run time to reach the Secret Service;
# without it the signing secret is kept in a file only its owner may read.
set(CPACK_DEBIAN_TESSERA_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, libsecret-1-0")
set(CPACK_COMPONENT_TESSERA_DESCRIPTION
    "store, loyalty and discount cards as signed wallet passes
Tessera keeps store, loyalty and discount cards (title, organisation, barcode,
colours, logo), reads a barcode out of a photo and turns any card into a signed
wallet pass (.pkpass). A desktop app and the tessera command line; the texts
are Romanian.")

set(CPACK_DEBIAN_TESSERA-SIGNER_PACKAGE_NAME tessera-signer)
set(CPACK_DEBIAN_TESSERA-SIGNER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_TESSERA-SIGNER_PACKAGE_RECOMMENDS "libengine-pkcs11-openssl")
set(CPACK_DEBIAN_TESSERA-SIGNER_PACKAGE_SUGGESTS "softhsm2, nginx")
set(CPACK_DEBIAN_TESSERA-SIGNER_PACKAGE_CONTROL_EXTRA "${packaging}/tessera-signer/conffiles")
set(CPACK_COMPONENT_TESSERA-SIGNER_DESCRIPTION
    "signing service for Tessera wallet passes
tessera-signer answers a pass manifest posted over HTTPS with its detached CMS
signature. The key can stay in a PKCS#11 token; the service is stateless, runs
as a hardened systemd service and scales out behind a proxy such as nginx.")

# cpack refuses a build folder configured for another prefix: its packages would put files beside
# /usr/local instead of in /usr and /etc.
configure_file("${packaging}/CPackProjectConfig.cmake.in" "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake")

include(CPack)
