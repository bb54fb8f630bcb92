# The Debian package, made by CPack from the install rules: `cpack -G DEB` in
# the build tree, or the `package` target, writes gapeaks_<version>_amd64.deb.
# The version is the project's, set once in project().

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gapeaks)
set(CPACK_PACKAGE_CONTACT
  "Seed 8b45bc70 maintainers <maintainers@users.noreply.c-seed-8b45bc70.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # name_version_architecture.deb
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# Debian wants a synopsis without an article or a final full stop, and a long
# description in lines of at most 80 columns; CPack indents it as the control
# file needs. CPack splits the text as a CMake list, so it must not hold a
# square bracket: an unmatched one would glue the remaining lines together.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "genetic algorithm hunting the five peaks of a sine curve, drawn live")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
gapeaks shows a genetic algorithm searching for the maxima of
f(x) = sin(5 pi x)^6 for 0 <= x < 1, a curve with five equal peaks. Fifty
chromosomes of eight bits each encode x on a grid of 256 points. Once a second
the population is ranked, the best chromosome is kept and the others are bred
from the better half by crossover and mutation; one chart shows the first
population on the fitness curve, another the current one.

Every random draw comes from one seeded generator, so a run can be repeated
exactly. Besides the window, gapeaks-trace writes one run as CSV and
gapeaks-census runs the search for a range of seeds and counts how often and
how soon each peak is found.]=])

# Debian's tools reject unstripped programs in a package, and CPack strips the
# staged copies only, not the build tree's.
set(CPACK_STRIP_FILES ON)
# Directories made by the install rules get the usual mode whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Depends is computed from the libraries the programs link (dpkg-shlibdeps).
# Added by hand are only what a program needs at run time without linking it,
# which no tool can see:
# - qt6-qpa-plugins: Qt loads its X11 platform plugin when the window opens;
#   without it the window cannot open on X11 (nor XWayland).
# - fonts-liberation: the window's layout is drawn for Liberation Sans, which
#   Qt finds through fontconfig; another font clips or shifts the labels.
# - qt6-wayland, only recommended: the Wayland platform plugin, needed only in a
#   Wayland session without XWayland, since the window prefers X wherever
#   DISPLAY is set. It brings Qt's Wayland compositor libraries, Qt Quick and
#   QML (about 19 MB) that the window never uses; apt installs it by default
#   all the same, and where it is missing the window says so in one line that
#   names the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

# A project that builds gapeaks inside its own tree makes its own packages.
if(PROJECT_IS_TOP_LEVEL)
  include(CPack)
endif()
