# The Debian packages, made by CPack from the install rules: `cpack -G DEB` in
# the build tree, or the `package` target, writes gapeaks_<version>_amd64.deb
# and one package more for each further component below. The version is the
# project's, set once in project().

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gapeaks)

# Each package holds the install rules of one component: the component, then
# its package's name and section. An install rule that names no component is
# the programs'. A component that has no install rules in a build makes no
# package there.
set(GAPEAKS_PACKAGES
  programs    gapeaks         science
  development gapeaks-dev     libdevel
  python      python3-gapeaks python)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME programs)
set(CPACK_DEB_COMPONENT_INSTALL ON)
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
# Each package's synopsis is the first line of its description: CPack would
# put CPACK_PACKAGE_DESCRIPTION_SUMMARY before every package's description,
# the same for all, unless it is CPack's own default text.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION [=[
genetic algorithm hunting the five peaks of a sine curve, drawn live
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
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION [=[
C++ library of the exact genetic search of gapeaks and its census
The static library, headers, CMake package and pkg-config file that let a
C++20 program run the genetic search of gapeaks: f(x) = sin(5 pi x)^6 hunted
by fifty chromosomes of eight bits, or a variant of other sizes, seeded so
that each seed gives the very run that gapeaks, gapeaks-trace and
gapeaks-census show. The census runs a range of seeds in parallel and sums
them exactly, generation by generation.

find_package(gapeaks) gives the target gapeaks::gapeaks; pkg-config names
the library gapeaks.]=])
set(CPACK_DEBIAN_PYTHON_DESCRIPTION [=[
Python module of the exact genetic search of gapeaks and its census
The module gapeaks runs the genetic search of gapeaks from Python: one seeded
run, or the census of a range of seeds, as NumPy arrays named as the columns
that gapeaks-trace and gapeaks-census write, with the same numbers.]=])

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
# - qt6-translations-l10n, only recommended: Qt's own words in the window (the
#   message box's button) in the desktop's language; without it they stay
#   English, while the window's own texts come translated inside the program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
# The library is a static archive, so nothing of it is needed at run time;
# what its CMake package and pkg-config file name, a program built with it
# needs to find: the census's oneTBB.
if(GAPEAKS_BUILD_CENSUS)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libtbb-dev")
endif()

set(gapeaks_package_fields ${GAPEAKS_PACKAGES})
while(gapeaks_package_fields)
  list(POP_FRONT gapeaks_package_fields component package section)
  string(TOUPPER ${component} component)
  set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${component}_PACKAGE_SECTION ${section})
endwhile()

# Once every install rule is made: the packages of the components that have
# any, each but the programs' with the copyright and changelog that every
# Debian package holds in its own folder, and then CPack. An install rule of a
# component that no package takes stops the configuration, since its files
# would be in none.
function(gapeaks_make_packages)
  # CPack has no dh_python3: the module is built for the interpreter of this
  # Debian release, and reads NumPy and, for its progress bar, tqdm. The
  # libraries it links come from dpkg-shlibdeps as for the programs.
  get_property(python_version GLOBAL PROPERTY GAPEAKS_PYTHON_VERSION)
  if(python_version)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${python_version}), python3 (<< ${python_version}.99), python3-numpy, python3-tqdm")
  endif()
  get_cmake_property(present COMPONENTS)
  set(CPACK_COMPONENTS_ALL "")
  set(known "")
  set(fields ${GAPEAKS_PACKAGES})
  while(fields)
    list(POP_FRONT fields component package section)
    list(APPEND known ${component})
    if(component IN_LIST present)
      list(APPEND CPACK_COMPONENTS_ALL ${component})
      if(NOT component STREQUAL CMAKE_INSTALL_DEFAULT_COMPONENT_NAME)
        install(FILES ${GAPEAKS_PACKAGE_DOCS}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
      endif()
    endif()
  endwhile()
  foreach(component IN LISTS present)
    if(NOT component IN_LIST known)
      message(FATAL_ERROR "install rules of the component '${component}' go into no package: "
        "add it to GAPEAKS_PACKAGES in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    endif()
  endforeach()
  include(CPack)
endfunction()

# A project that builds gapeaks inside its own tree makes its own packages.
if(PROJECT_IS_TOP_LEVEL)
  cmake_language(DEFER CALL gapeaks_make_packages)
endif()
