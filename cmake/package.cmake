# The Debian package, built by scripts/package: CPack's DEB generator over the install rules of
# cmake/install.cmake, installed under /usr (the programs in /usr/games). The runtime libraries
# come from dpkg-shlibdeps. scripts/package builds it with Debian's hardening flags and checks it
# with lintian.
if(TARNVALE_FUZZ)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnvale)
set(CPACK_PACKAGE_VERSION ${TARNVALE_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarnvale developers")
set(CPACK_PACKAGE_CONTACT "The Tarnvale developers <developers@tarnvale.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ray-cast maze shooter with soldiers, dogs, doors and secret walls")
# The long description, one line of the control file per line here.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tarnvale plays Brackmoor 3D, a first-person maze shooter: levels of 64 x 64"
  "tiles seen in a ray-cast 3D view, sliding doors and secret push walls,"
  "soldiers and dogs, treasure and keys, and music played through an emulated"
  "OPL2 synthesizer. All menu and message text is Hungarian."
  "."
  "The launcher tarnvale-play builds a free data set on first run; with the"
  "freedoom package installed, its art, sound and music are converted from"
  "Freedoom, else from a copy of that package downloaded once, else drawn"
  "by the builder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tarnvale.example.org)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Only suggested: in Debian 12 the freedoom package depends on a game engine of its own, which would
# bring other engines and their libraries with it; the launcher takes the WADs alone when it is
# missing.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS freedoom)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
