# The Debian package: dist/quorlin_<version>_<arch>.deb, a native package
# whose copyright and changelog are the ones installed in its doc folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORLIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps works out the libraries' packages from the program itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens libGL.so.1 itself, at run time, to make the GLX context, so the
# program's own links do not show it; without it the window stays black.
# libgl1 brings the GLX vendor library and, through it, Mesa's drivers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The extended description; CPack puts the summary before it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "How fast do you react, and how much of that is your keyboard, mouse,
joystick and screen? Quorlin measures it in one small window: a red square
turns green after a random wait and the time to your response is shown to
the millisecond, with the average of all responses. A second mode counts
frames and draws a row of squares after an input, so that a photo of the
screen shows how many frames the input takes to appear.")
