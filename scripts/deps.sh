# Sourced by ./run, ./test and scripts/fuzz: installs the Debian packages that are missing, once.
# What building and running the desktop program needs:
FERROWICK_RUN_PACKAGES=(cmake make g++ pkg-config qt6-base-dev qt6-svg-dev qt6-qpa-plugins
  fonts-liberation fontconfig librsvg2-bin gzip)
# librsvg2-bin renders the PNG icons and gzip packs the manual page, both at build time;
# fonts-liberation gives the workspace its fixed-width face.
# What the tests, the lint and the fuzz targets need besides:
FERROWICK_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  clang-14 libclang-rt-14-dev clang-tidy clang-format xdotool python3 git
  dpkg-dev man-db desktop-file-utils appstream lintian
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 strace)
# dpkg-dev (dpkg-shlibdeps) finds the package's library dependencies; man-db,
# desktop-file-utils, appstream and lintian check the installed files; dbus, at-spi2-core and
# python3-pyatspi let a test read the windows as a screen reader does; strace kills a session at
# every write, sync and rename it makes (tests/tools/kill_sweep.py). clang-tidy lints every
# source (scripts/lint); clang-format checks the format (scripts/check-format); git
# reads the commit subjects (scripts/check-commits).

# How long apt waits for the package manager's lock when another one (an unattended upgrade, a
# software centre) holds it.
FERROWICK_LOCK_WAIT=300

# Installs what is missing of the packages named (default: everything the tests need).
ferrowick_install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  echo "(when another package manager is at work, this waits up to $((FERROWICK_LOCK_WAIT / 60))" \
    "minutes for it to finish)"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q
    -o "DPkg::Lock::Timeout=$FERROWICK_LOCK_WAIT")
  "${apt[@]}" update
  "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
}

# Building and running only (./run).
ferrowick_install_for_run() {
  ferrowick_install_packages "${FERROWICK_RUN_PACKAGES[@]}" "$@"
}

# Building, running and every test (./test, scripts/fuzz).
ferrowick_install_missing() {
  ferrowick_install_packages "${FERROWICK_RUN_PACKAGES[@]}" "${FERROWICK_TEST_PACKAGES[@]}" "$@"
}
