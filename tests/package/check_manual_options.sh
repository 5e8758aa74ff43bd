#!/usr/bin/env bash
# The manual page's OPTIONS section is the one the commands' tables make: an option added,
# renamed or described anew in a table and not on the page (or the other way round) fails.
#   check_manual_options.sh MANUAL_OPTIONS MANPAGE
set -uo pipefail
generator=$1
page=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/ferrowick-options-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$generator" >"$work/tables.roff" || { echo "FAIL: $generator"; exit 1; }
# From ".SH OPTIONS" up to the next section heading.
awk '/^\.SH / { on = ($0 == ".SH OPTIONS") } on' "$page" >"$work/page.roff"
if ! diff -u "$work/page.roff" "$work/tables.roff"; then
  echo "FAIL: the OPTIONS section of $page is not the one the tables of options make"
  exit 1
fi
echo "manual page options: OK"
