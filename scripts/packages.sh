# Sourced by the build scripts: installs the Debian packages that gapeaks
# needs to build, test and run, skipping apt when they are all present.

gapeaks_packages=(
  g++ cmake make                          # compiler and build system
  qt6-base-dev libqt6opengl6-dev          # Qt Widgets, Qt Test (Charts needs OpenGL)
  qt6-charts-dev                          # Qt Charts
  qt6-svg-dev                             # Qt SVG, for the tools' SVG plots
  qt6-l10n-tools                          # Qt's lrelease, the window's translations
  qt6-translations-l10n                   # Qt's own words in the window, translated
  qt6-qpa-plugins                         # the X11 and offscreen platforms
  qt6-wayland                             # the Wayland platform, native on Wayland desktops
  pkgconf libxcb1-dev libwayland-dev      # the display check before Qt starts
  x11-utils                               # xprop, with which a test reads the window's icon
  libxkbcommon-dev                        # looked for by Qt's own CMake configuration
  xvfb weston xdotool                     # X and Wayland servers without a screen for the tests
  libgtest-dev libbenchmark-dev           # GoogleTest and Google Benchmark
  libcli11-dev                            # CLI11, the command-line tools' argument reading
  libtbb-dev                              # oneTBB, the census's parallel pipeline
  libdragonbox-dev                        # Dragonbox, the shortest digits of the CSV numbers
  libattr1-dev                            # the extended attributes a replaced file keeps
  fonts-liberation fonts-dejavu-core      # Liberation Sans stands in for Arial
  fonts-noto-cjk                          # Chinese in the window's tests and pictures
  dpkg-dev file                           # CPack's Debian package: dpkg-shlibdeps
  lintian appstream desktop-file-utils    # the package's checks
  man-db groff-base                       # manual pages rendered with warnings on
  unicode-data                            # the format characters that quoting escapes
  clang-format                            # the formatting check
)

# The cross builds: Debian's cross compilers, qemu to run what they make for
# arm64 and riscv64 (i386 programs run here as they are), and the libraries
# of the target from Debian's multiarch packages. Debian 12 has none for
# riscv64: its build takes the C and C++ libraries of the cross compiler and
# builds GoogleTest from the sources in /usr/src/googletest; it has no
# libattr there either, so that build copies a replaced file's access ACL
# but not its other extended attributes. zlib checksums the census's tally
# files, which riscv64, without the census, does not write.
gapeaks_cross_packages=(
  g++-aarch64-linux-gnu qemu-user
  libtbb-dev:arm64 libgtest-dev:arm64 libattr1-dev:arm64 zlib1g-dev:arm64
)
gapeaks_i386_packages=(
  g++-i686-linux-gnu
  libtbb-dev:i386 libgtest-dev:i386 libattr1-dev:i386 zlib1g-dev:i386
)
gapeaks_riscv64_packages=(
  g++-riscv64-linux-gnu qemu-user
  googletest
)
# s390x, big-endian: Debian's libc6:s390x cannot be installed beside this
# machine's C library, so that build takes the cross compiler's own and
# unpacks oneTBB, zlib and libattr from Debian's s390x packages into a folder
# of its own (gapeaks_s390x_libraries), without installing them.
gapeaks_s390x_packages=(
  g++-s390x-linux-gnu qemu-user
  googletest
)
gapeaks_s390x_debs=(
  libtbb-dev libtbb12 libtbbmalloc2 libtbbbind-2-5
  zlib1g-dev zlib1g
  libattr1-dev libattr1
)

# How long the set-up waits for another apt or dpkg (an unattended upgrade,
# a second set-up, a package manager window) to finish, in seconds.
gapeaks_apt_lock_wait=${GAPEAKS_APT_LOCK_WAIT:-900}

# apt-get with these arguments, through sudo when not root, waiting for the
# locks that another apt or dpkg holds instead of failing at once. apt-get
# waits for dpkg's locks itself when given DPkg::Lock::Timeout, but not for
# the package lists' lock, which "apt-get update" takes: that one is tried
# again every few seconds until the same time has passed. When another
# program has just added an architecture to dpkg, apt refuses its cache,
# built for the old ones, until the package lists are read again: they are,
# and the command is tried again, a few times at most.
gapeaks_apt_get() {
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  local deadline=$((SECONDS + gapeaks_apt_lock_wait))
  local said=no refreshes=0
  local errors status
  local architectures='^E: The package cache was built for different architectures'
  errors=$(mktemp)
  while true; do
    status=0
    "${sudo[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$gapeaks_apt_lock_wait" "$@" 2>"$errors" || status=$?
    if [ "$status" -ne 0 ] && grep -q "$architectures" "$errors" && [ "$refreshes" -lt 3 ]; then
      refreshes=$((refreshes + 1))
      echo "Reading the package lists again: $(grep -m1 "$architectures" "$errors" | cut -c4-)" >&2
      case " $* " in
        *" update "*) ;;
        *) gapeaks_apt_get update -qq || true ;;
      esac
      continue
    fi
    if [ "$status" -eq 0 ] || ! grep -q '^E: Could not get lock' "$errors" ||
       [ "$SECONDS" -ge "$deadline" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    if [ "$said" = no ]; then
      echo "Waiting for another apt to release its lock ($(grep -m1 '^E: Could not get lock' "$errors" | cut -c4-))" >&2
      said=yes
    fi
    sleep 3
  done
}

# Installs the packages of one cross build: arm64 (the default), i386 or
# riscv64, adding the architecture to dpkg first when they name it.
gapeaks_install_cross_packages() {
  local architecture=${1:-arm64} list
  case "$architecture" in
    arm64) list=gapeaks_cross_packages ;;
    i386) list=gapeaks_i386_packages ;;
    riscv64) list=gapeaks_riscv64_packages ;;
    s390x) list=gapeaks_s390x_packages ;;
    *) echo "gapeaks_install_cross_packages: no such build: $architecture" >&2; return 2 ;;
  esac
  local -n packages=$list
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  if printf '%s\n' "${packages[@]}" | grep -q ":$architecture\$" &&
    ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
    "${sudo[@]}" dpkg --add-architecture "$architecture"
    gapeaks_apt_get update -qq
  fi
  gapeaks_install_packages "${packages[@]}"
}

gapeaks_install_packages() {
  local missing=()
  local package
  for package in "${gapeaks_packages[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}" >&2
  gapeaks_apt_get update -qq
  gapeaks_apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# What the web pages need besides: the WebAssembly compiler, the browser
# the browser tests drive (npm's puppeteer-core comes with the tests), and
# node with npm, which the test command uses.
gapeaks_web_packages=(
  emscripten                              # Debian's emscripten, clang and binaryen
  chromium                                # the browser of the browser tests
  fonts-noto-cjk                          # Chinese in the browser tests and screenshots
  gettext                                 # msgfmt: the pages' message catalogues
  python3                                 # the loopback server of the pages
)

# The Python module (python/) for Debian's own python3, and its tests: the
# native stage installs them, and the build makes the module when they are
# there.
gapeaks_python_packages=(
  python3-dev python3-pybind11            # pybind11 and the interpreter's headers
  python3-numpy python3-tqdm              # the module's arrays and its progress bar
  python3-pytest                          # its tests
)

# --- The census's tallies and its Slurm script (scripts/slurm-census.sh) ---
# zlib's CRC-32 checks every tally file (the cross builds' lists name their
# own); the test command starts a one-node cluster of Debian's Slurm and
# munge to run the script on (scripts/test-slurm-census.sh).
gapeaks_packages+=(zlib1g-dev)
gapeaks_slurm_packages=(slurm-wlm munge)
# --- end of the census's tallies and its Slurm script ---

# Unpacks gapeaks_s390x_debs into DIR, for the s390x build: apt reads the
# s390x package lists into DIR/apt with a state of its own, so that dpkg
# gains no architecture and no other apt on the machine sees them. Links
# that name an absolute path (libz.so) are pointed into DIR. Done once per
# DIR.
gapeaks_s390x_libraries() {
  local dir=$1
  if [ -e "$dir/.unpacked" ]; then
    return 0
  fi
  local apt=$dir/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/debs"
  touch "$apt/status"
  local options=(
    -o Dir::State::Lists="$apt/lists" -o Dir::State::status="$apt/status"
    -o Dir::Cache="$apt/cache" -o APT::Architecture=s390x -o APT::Architectures=s390x
    -o Debug::NoLocking=1
  )
  LC_ALL=C apt-get "${options[@]}" update -qq || return
  (cd "$apt/debs" && LC_ALL=C apt-get "${options[@]}" download -qq "${gapeaks_s390x_debs[@]}") ||
    return
  local deb link
  for deb in "$apt/debs"/*.deb; do
    dpkg-deb -x "$deb" "$dir" || return
  done
  find "$dir" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
    ln -sfn "$dir$(readlink "$link")" "$link"
  done
  touch "$dir/.unpacked"
}

# The fuzz targets of the readers (tests/fuzz): Debian's Clang 14 and its
# runtime, which holds libFuzzer and the sanitizers.
gapeaks_fuzz_packages=(clang-14 libclang-rt-14-dev)
