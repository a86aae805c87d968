# The Debian package (cpack --preset package): scrivio_VERSION_ARCH.deb, whose library dependencies
# dpkg-shlibdeps reads from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrivio)
set(CPACK_PACKAGE_VENDOR "Scrivio")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Draw, zoom and point on the screen while presenting")
set(CPACK_PACKAGE_DESCRIPTION
    "A presenter's toolkit in the system tray: annotations over every display, a highlighted pointer "
    "and a spotlight, a magnifier, the keys pressed, a presentation timer and annotated screenshots, "
    "switched by global shortcuts, the tray menu and scrivio:// URLs.")
set(CPACK_PACKAGE_CONTACT "Scrivio developers <scrivio@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
