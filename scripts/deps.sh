# Sourced by ./run and ./test: installs the Debian packages the build needs, once.
FERROWICK_PACKAGES=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins xvfb xauth fonts-liberation fontconfig
  clang-14 libclang-rt-14-dev clang-tidy clang-format xdotool python3
  librsvg2-bin gzip dpkg-dev man-db desktop-file-utils appstream lintian
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0)
# librsvg2-bin renders the PNG icons; dpkg-dev (dpkg-shlibdeps) finds the package's library
# dependencies; man-db, desktop-file-utils, appstream and lintian check the installed files;
# dbus, at-spi2-core and python3-pyatspi let a test read the windows as a screen reader does.
# clang-tidy lints the core layers (scripts/lint); clang-format checks the format
# (scripts/check-format).

ferrowick_install_missing() {
  local missing=() p
  for p in "${FERROWICK_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
