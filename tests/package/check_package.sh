#!/usr/bin/env bash
# Builds the Debian package from a build tree, unpacks it into a scratch root as dpkg would and
# checks what a user of the desktop gets: the program, its desktop entry, icons, metadata,
# manual, manual page and licence, each accepted by its validator, with no path of the build
# compiled into the program. lintian's notes are printed; its errors and warnings fail the test.
#   check_package.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/ferrowick-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/deps.sh installs it)"; exit 1; }; }
for tool in cpack dpkg-deb desktop-file-validate appstreamcli man lintian; do need "$tool"; done

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; exit 1; }
debs=("$work"/out/ferrowick_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { ls -R "$work/out"; fail "one .deb"; exit 1; }
deb=${debs[0]}
root=$work/root
dpkg-deb -x "$deb" "$root" || { fail "dpkg-deb -x"; exit 1; }

echo "== files of $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $1, $6}'

echo "== control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ferrowick ] || fail "Package is $(field Package)"
[ "$(field Version)" = 5.0 ] || fail "Version is $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Section)" ] || fail "no Section"
depends=$(field Depends)
echo "Depends: $depends"
for runtime in libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins; do
  [[ $depends == *"$runtime"* ]] || fail "Depends lacks $runtime"
done

echo "== installed files"
usr=$root/usr
for file in bin/ferrowick share/applications/ferrowick.desktop \
    share/icons/hicolor/scalable/apps/ferrowick.svg \
    share/metainfo/local.ferrowick.ferrowick.metainfo.xml \
    share/doc/ferrowick/manual.html share/doc/ferrowick/copyright \
    share/doc/ferrowick/changelog.gz share/man/man1/ferrowick.1.gz; do
  [ -s "$usr/$file" ] || fail "missing $file"
done
[ -x "$usr/bin/ferrowick" ] || fail "bin/ferrowick is not executable"
# The command line loads no Qt; it starts the desktop program, an executable of its own.
[ -x "$usr/libexec/ferrowick-desktop" ] || fail "libexec/ferrowick-desktop is missing or not executable"
# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/ferrowick.png
  if [ ! -s "$png" ]; then fail "missing ${size}x${size} icon"; continue; fi
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4, $7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "${size}x${size} icon is $w x $h"
done
grep -q "MIT" "$usr/share/doc/ferrowick/copyright" || fail "copyright does not name the MIT licence"
# Every executable the build installs is in the package, wherever it went.
while read -r installed; do
  case $installed in
    */bin/*|*/libexec/*) [ -x "$root/usr/${installed#*/usr/}" ] || fail "not executable: $installed" ;;
  esac
done < <(cd "$root" && find . -type f -perm -u+x)

echo "== no build paths in the program"
for binary in $(cd "$root" && find . -type f -perm -u+x); do
  for path in "$source" "$build"; do
    if grep -qaF "$path" "$root/$binary"; then fail "$binary holds the build path $path"; fi
  done
done

echo "== the unpacked program runs from its new place"
LD_BIND_NOW=1 "$usr/bin/ferrowick" --version | grep -q "5.0" || fail "--version of the unpacked program"

echo "== desktop-file-validate"
desktop-file-validate "$usr/share/applications/ferrowick.desktop" || fail "desktop-file-validate"

echo "== appstreamcli validate"
appstreamcli validate --no-net "$usr/share/metainfo/local.ferrowick.ferrowick.metainfo.xml" ||
  fail "appstreamcli validate"
grep -q '<launchable type="desktop-id">ferrowick.desktop</launchable>' \
  "$usr/share/metainfo/local.ferrowick.ferrowick.metainfo.xml" || fail "metainfo launchable"

echo "== man -l"
MANWIDTH=100 man --warnings -l "$usr/share/man/man1/ferrowick.1.gz" >"$work/man.txt" 2>"$work/man.err" ||
  fail "man -l"
if [ -s "$work/man.err" ]; then cat "$work/man.err"; fail "man page warnings"; fi
for section in NAME SYNOPSIS DESCRIPTION "DESKTOP PROGRAM" COMMANDS OPTIONS "EXIT STATUS" FILES; do
  grep -q "^$section" "$work/man.txt" || fail "man page has no $section section"
done
# Every command and option that --help lists has its entry in the manual page.
"$build/ferrowick" --help >"$work/help.txt"
for word in $(grep -oE -- '--[a-z][a-z-]*' "$work/help.txt" | sort -u) \
    $(awk '/^usage:/,/^$/' "$work/help.txt" | grep -oE 'ferrowick [a-z]+' | awk '{print $2}' | sort -u) \
    $(awk '/^report NAMEs:/,/^$/' "$work/help.txt" | awk 'NR > 1 && NF {print $1}'); do
  grep -qF -- "$word" "$work/man.txt" || fail "man page does not mention $word"
done

echo "== lintian"
lintian --allow-root --display-info "$deb" >"$work/lintian.txt" 2>&1
cat "$work/lintian.txt"
if grep -qE '^(E|W): ' "$work/lintian.txt"; then fail "lintian errors or warnings"; fi

echo "== $failures failure(s)"
[ "$failures" -eq 0 ]
