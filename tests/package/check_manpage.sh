#!/usr/bin/env bash
# The manual page as man shows it: no warning from man or groff, the data folder the programs
# really use, and under FILES every file the programs read or write.
#   check_manpage.sh MANPAGE
set -uo pipefail
page=$1
command -v man >/dev/null || { echo "FAIL: man is missing (scripts/deps.sh installs man-db)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/ferrowick-manpage-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

MANWIDTH=200 LC_ALL=C.UTF-8 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.err" ||
  fail "man -l"
if [ -s "$work/man.err" ]; then cat "$work/man.err"; fail "man page warnings"; fi
# Only the text of one section, its lines joined, hyphenation undone.
section() {
  awk -v name="$1" '/^[A-Z]/ { on = ($0 == name) } on && !/^[A-Z]/' "$work/man.txt" |
    sed 's/‐$//; s/-$//' | tr -s ' \n' ' '
}
desktop=$(section "DESKTOP PROGRAM")
files=$(section FILES)
[[ $desktop == *'$XDG_DATA_HOME/Ferrowick'* ]] || fail "DESKTOP PROGRAM does not name the data folder"
[[ $desktop == *'~/.local/share/Ferrowick'* ]] || fail "DESKTOP PROGRAM does not name its default"
if grep -qi 'default: the current directory' "$work/man.txt"; then
  fail "the page still says the current directory is the default"
fi
# Each entry of FILES is a line indented by 7 blanks.
entries=$(awk '/^FILES/ { on = 1; next } /^[A-Z]/ { on = 0 } on && /^       [^ ]/ { print $1 }' \
  "$work/man.txt")
for file in '$XDG_DATA_HOME/Ferrowick' Ferrow.dat Ferrow.tmp Qfen.Ptr DetN.Dat Ferrow.lck \
    '$XDG_CONFIG_HOME/Ferrowick/Ferrowick.conf' /usr/share/doc/ferrowick/manual.html; do
  grep -qxF -- "$file" <<<"$entries" || fail "FILES has no entry $file"
done
[[ $files == *'~/.config/Ferrowick/Ferrowick.conf'* ]] || fail "FILES does not name the settings' default"
[ $failures -eq 0 ] && echo "manual page: OK"
exit $((failures > 0))
