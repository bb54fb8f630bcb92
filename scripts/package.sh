#!/usr/bin/env bash
# Makes the Debian packages from a configured and built tree and checks them,
# without installing them: cpack -G DEB into a temporary directory, then each
# package's contents and control fields with dpkg-deb, the programs' desktop
# entry, AppStream metadata and manual pages with their validators, the
# library's pkg-config file, and every package with lintian.
#
#   scripts/package.sh [BUILD_DIR [OUT_DIR]]
#
# BUILD_DIR defaults to build. With OUT_DIR the packages are moved there once
# every check has passed, so a package that failed one is never left behind.
# Exit status: 0 when every check passed, 1 when one failed, 2 on bad usage.
set -euo pipefail

if [[ $# -gt 2 || ${1:-} == -* ]]; then
    echo "usage: $0 [BUILD_DIR [OUT_DIR]]" >&2
    exit 2
fi
build=${1:-build}
out=${2:-}
[[ -f $build/CPackConfig.cmake ]] || {
    echo "package.sh: $build is no configured build tree (no CPackConfig.cmake)" >&2
    exit 2
}
build=$(cd "$build" && pwd)

# The programs the package must hold, each with its manual page.
programs=(gapeaks gapeaks-trace gapeaks-census)
# Command-line tools whose --version must print "NAME VERSION", the package's
# version.
versioned_tools=(gapeaks-trace gapeaks-census)

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() {
    echo "ok: $*"
}

# The version set once in project(), as CMake computed it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || {
    echo "package.sh: no project version in $build/CMakeCache.txt" >&2
    exit 1
}
arch=$(dpkg --print-architecture)

work=$(mktemp -d "${TMPDIR:-/tmp}/gapeaks-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "Making the package from $build"
if ! (cd "$build" && cpack -G DEB -B "$work") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "package.sh: cpack failed" >&2
    exit 1
fi
# The packages the build's components make, as cmake/Packaging.cmake names
# them, and nothing else.
cpack_value() {
    sed -n "s/^set($1 \"\(.*\)\")\$/\1/p" "$build/CPackConfig.cmake"
}
packages=()
IFS=';' read -r -a components <<<"$(cpack_value CPACK_COMPONENTS_ALL)"
for component in "${components[@]}"; do
    packages+=("$(cpack_value "CPACK_DEBIAN_${component^^}_PACKAGE_NAME")")
done
made=$(cd "$work" && ls -- *.deb 2>/dev/null | sort || true)
wanted=$(for package in "${packages[@]}"; do echo "${package}_${version}_${arch}.deb"; done | sort)
if [[ $made != "$wanted" || ! " ${packages[*]} " =~ " gapeaks " ]]; then
    cat "$work/cpack.log" >&2
    echo "package.sh: cpack made '${made//$'\n'/ }', expected the packages" \
        "'${wanted//$'\n'/ }' with gapeaks among them" >&2
    exit 1
fi
pass "cpack made ${made//$'\n'/, }"
deb=$work/gapeaks_${version}_${arch}.deb

# --- Contents -----------------------------------------------------------------
# dpkg-deb lists ./usr/..., with directories ending in a slash.
dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | sort \
    >"$work/files"

included=("${programs[@]}")

expected=(
    /usr/share/applications/gapeaks.desktop
    /usr/share/icons/hicolor/scalable/apps/gapeaks.svg
    /usr/share/metainfo/io.github.gapeaks.gapeaks.metainfo.xml
    /usr/share/doc/gapeaks/copyright
    /usr/share/doc/gapeaks/changelog.gz
)
for program in "${included[@]}"; do
    expected+=("/usr/bin/$program" "/usr/share/man/man1/$program.1.gz")
done
printf '%s\n' "${expected[@]}" | sort >"$work/expected"

missing=$(comm -13 "$work/files" "$work/expected")
extra=$(comm -23 "$work/files" "$work/expected")
if [[ -n $missing ]]; then
    fail "the package lacks:"$'\n'"$missing"
else
    pass "the package holds the ${#included[@]} programs, their manual pages and the data files"
fi
# Anything else came from an install rule nobody meant for the package.
if [[ -n $extra ]]; then
    fail "the package holds files nobody listed:"$'\n'"$extra"
fi

root=$work/root
dpkg-deb --extract "$deb" "$root"

# --- Control fields -----------------------------------------------------------
field() { dpkg-deb --field "$deb" "$1"; }

check_field() {
    local name=$1 want=$2 got
    got=$(field "$name")
    if [[ $got == "$want" ]]; then
        pass "$name: $got"
    else
        fail "$name is '$got', expected '$want'"
    fi
}
check_field Package gapeaks
check_field Version "$version"
check_field Architecture "$arch"
check_field Section science
check_field Priority optional

depends=$(field Depends)
IFS=',' read -r -a depends_list <<<"$depends"
depends_list=("${depends_list[@]# }")
# A version floor on libc6 and the Qt libraries is what dpkg-shlibdeps writes
# from the symbols the programs use; nobody writes those by hand here.
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6charts6; do
    found=
    for entry in "${depends_list[@]}"; do
        [[ $entry == "$library (>= "*")" ]] && found=$entry
    done
    if [[ -n $found ]]; then
        pass "Depends has $found, computed by dpkg-shlibdeps"
    else
        fail "Depends lacks a computed '$library (>= ...)': $depends"
    fi
done
# The few packages that the programs load at run time without linking them.
for package in qt6-qpa-plugins fonts-liberation; do
    found=
    for entry in "${depends_list[@]}"; do
        [[ $entry == "$package" ]] && found=$entry
    done
    if [[ -n $found ]]; then
        pass "Depends has $package"
    else
        fail "Depends lacks $package: $depends"
    fi
done
check_field Recommends 'qt6-wayland, qt6-translations-l10n'

# The fields and documents that every package has, each package's own.
check_common() {
    local package=$1 root=$2
    local description synopsis long_lines maintainer doc newest
    description=$(field Description)
    synopsis=${description%%$'\n'*}
    long_lines=$(($(printf '%s\n' "$description" | wc -l) - 1))
    if [[ -n $synopsis && ${#synopsis} -le 80 && $long_lines -ge 2 ]]; then
        pass "$package: Description: '$synopsis' and $long_lines lines more"
    else
        fail "$package: Description needs a synopsis of at most 80 characters and a long text: '$description'"
    fi
    maintainer=$(field Maintainer)
    if [[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]]; then
        pass "$package: Maintainer: $maintainer"
    else
        fail "$package: Maintainer is '$maintainer', expected 'Name <address>'"
    fi

    doc=$root/usr/share/doc/$package
    if [[ -f $doc/changelog.gz ]]; then
        newest=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l- -S Version)
        if [[ $newest == "$version" ]]; then
            pass "$package: the changelog's newest entry is $version"
        else
            fail "$package: the changelog's newest entry is '$newest', the package is $version"
        fi
    fi
    if [[ -f $doc/copyright ]]; then
        if head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
            grep -q '/usr/share/common-licenses/GPL-3' "$doc/copyright"; then
            pass "$package: copyright is machine-readable and points to /usr/share/common-licenses/GPL-3"
        else
            fail "$package: copyright is not machine-readable or does not point to the system's GPL-3"
        fi
    fi
}
check_common gapeaks "$root"

# --- Documents and metadata -----------------------------------------------------

desktop=$root/usr/share/applications/gapeaks.desktop
if [[ -f $desktop ]]; then
    # desktop-file-validate exits 0 on warnings and hints: any output fails.
    if report=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $report ]]; then
        pass "desktop-file-validate: no complaint"
    else
        fail "desktop-file-validate:"$'\n'"$report"
    fi
fi

metainfo=$root/usr/share/metainfo/io.github.gapeaks.gapeaks.metainfo.xml
if [[ -f $metainfo ]]; then
    if report=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1); then
        pass "appstreamcli validate: no complaint"
    else
        fail "appstreamcli validate:"$'\n'"$report"
    fi
    # The tree check also finds the desktop entry and icon the metadata names.
    if report=$(appstreamcli validate-tree --no-net --strict "$root" 2>&1); then
        pass "appstreamcli validate-tree: no complaint"
    else
        fail "appstreamcli validate-tree:"$'\n'"$report"
    fi
fi

for program in "${included[@]}"; do
    page=$root/usr/share/man/man1/$program.1.gz
    [[ -f $page ]] || continue
    report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null) || report+=" (man failed)"
    if [[ -n $report ]]; then
        fail "man $program:"$'\n'"$report"
    elif ! zcat "$page" | grep -q "^\.TH .*\"gapeaks $version\""; then
        fail "the manual page $program(1) does not name version $version"
    else
        pass "man $program renders without a warning"
    fi
done

for tool in "${versioned_tools[@]}"; do
    if got=$("$root/usr/bin/$tool" --version) && [[ $got == "$tool $version" ]]; then
        pass "$tool --version: $got"
    else
        fail "$tool --version printed '${got:-}', expected '$tool $version'"
    fi
done

# --- The library --------------------------------------------------------------
# Its headers, the archive, the CMake package and gapeaks.pc in the
# architecture's folder, and its own documents.
check_development() {
    local package=$1 root=$2
    local multiarch lib files extra missing flags
    multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    lib=/usr/lib/$multiarch
    check_field Section libdevel
    files=$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | sort)
    extra=$(grep -v -E "^(/usr/include/gapeaks/[A-Za-z0-9]+\.h|$lib/libgapeaks\.a|$lib/cmake/gapeaks/gapeaks(Config|ConfigVersion|Targets|Targets-[a-z]+)\.cmake|$lib/pkgconfig/gapeaks\.pc|/usr/share/doc/$package/(copyright|changelog\.gz))\$" <<<"$files" || true)
    missing=""
    for file in /usr/include/gapeaks/SearchRun.h /usr/include/gapeaks/SearchShape.h \
        "$lib/libgapeaks.a" "$lib/cmake/gapeaks/gapeaksConfig.cmake" \
        "$lib/cmake/gapeaks/gapeaksConfigVersion.cmake" "$lib/cmake/gapeaks/gapeaksTargets.cmake" \
        "$lib/pkgconfig/gapeaks.pc" "/usr/share/doc/$package/copyright" \
        "/usr/share/doc/$package/changelog.gz"; do
        grep -qxF "$file" <<<"$files" || missing+=$'\n'$file
    done
    if [[ -n $missing ]]; then
        fail "$package lacks:$missing"
    else
        pass "$package holds the headers, the library, its CMake package and gapeaks.pc"
    fi
    [[ -z $extra ]] || fail "$package holds files nobody listed:"$'\n'"$extra"
    # The census's threads: what its CMake package finds and gapeaks.pc requires.
    if grep -qxF /usr/include/gapeaks/Census.h <<<"$files"; then
        if [[ ", $(field Depends), " == *", libtbb-dev, "* ]]; then
            pass "$package: Depends has libtbb-dev"
        else
            fail "$package: Depends lacks libtbb-dev: $(field Depends)"
        fi
    fi
    # gapeaks.pc finds the prefix from where it lies: unpacked anywhere, it
    # names the folders it was unpacked into.
    if flags=$(PKG_CONFIG_PATH=$root$lib/pkgconfig pkg-config --cflags --libs gapeaks 2>&1) &&
        [[ " $flags " == *" -I$root$lib/pkgconfig/../../../include "* &&
            " $flags " == *" -L$root$lib/pkgconfig/../../../lib/$multiarch "* &&
            " $flags " == *" -lgapeaks "* ]]; then
        pass "$package: pkg-config --cflags --libs gapeaks: the package's own folders"
    else
        fail "$package: pkg-config --cflags --libs gapeaks gave '$flags'"
    fi
}

for package in "${packages[@]}"; do
    [[ $package == gapeaks ]] && continue
    deb=$work/${package}_${version}_${arch}.deb
    root=$work/root-$package
    dpkg-deb --extract "$deb" "$root"
    check_field Package "$package"
    check_field Version "$version"
    check_field Architecture "$arch"
    check_field Priority optional
    check_common "$package" "$root"
    if [[ $package == gapeaks-dev ]]; then
        check_development "$package" "$root"
    fi
done

# --- lintian ------------------------------------------------------------------
# Errors fail the check; warnings and notes are shown for a person to judge.
# Lintian's remark that it runs as root goes too: CI runs as root.
for package in "${packages[@]}"; do
    deb=$work/${package}_${version}_${arch}.deb
    if report=$(lintian --fail-on error --display-info "$deb" 2>&1); then
        pass "lintian $package: no error"
    else
        fail "lintian found errors in $package"
    fi
    report=$(grep -v '^running with root privileges is not recommended!$' <<<"$report" || true)
    [[ -z $report ]] || printf 'lintian says of %s:\n%s\n' "$package" "$report"
done

if [[ $failures -gt 0 ]]; then
    echo "package check: $failures failed" >&2
    exit 1
fi
if [[ -n $out ]]; then
    # Each copied beside its final name first, so that the name never stands
    # for a half-copied file.
    mkdir -p "$out"
    for package in "${packages[@]}"; do
        name=${package}_${version}_${arch}.deb
        cp "$work/$name" "$out/.$name.part"
        mv -f "$out/.$name.part" "$out/$name"
        echo "wrote $out/$name"
    done
fi
echo "package check: every check passed"
