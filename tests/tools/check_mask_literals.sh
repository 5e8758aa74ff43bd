#!/usr/bin/env bash
# A literal mask is checked by the compiler: FormatMask with a valid literal compiles, with an
# invalid one it does not and the message names the reason (ThisLiteralIsNotAValidMask), and a
# mask known only at run time does not compile either. Usage: check_mask_literals.sh CXX
# TEXT_INCLUDE_DIR (the folder that holds text/textconv.h).
set -uo pipefail
cxx="$1"
include="$2"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Compiles the call `$1` inside a function; sets out and rc.
try() {
  out="$(printf '#include "text/textconv.h"\nstd::string Try(double v) {\n  %s\n}\n' "$1" |
    "$cxx" -std=c++20 -fsyntax-only -I"$include" -x c++ - 2>&1)"
  rc=$?
}

for mask in '$###,###.#0' '###,###,##0.00' '00.00' '###'; do
  try "return ferrow::FormatMask(v, \"$mask\");"
  [ "$rc" -eq 0 ] || fail "the valid mask \"$mask\" did not compile: $out"
done
try 'constexpr ferrow::Mask kMask = "$#,###.##"; return ferrow::FormatMask(v, kMask);'
[ "$rc" -eq 0 ] || fail "a valid constexpr Mask did not compile: $out"

for mask in '$###,###.#O' '$###,##.##' '###.##.##' '0##' '###$' '$'; do
  try "return ferrow::FormatMask(v, \"$mask\");"
  if [ "$rc" -eq 0 ]; then
    fail "the invalid mask \"$mask\" compiled"
  elif ! grep -q ThisLiteralIsNotAValidMask <<<"$out"; then
    fail "the invalid mask \"$mask\" failed for another reason: $out"
  fi
done
try 'constexpr ferrow::Mask kMask = "$##,##.##"; return ferrow::FormatMask(v, kMask);'
if [ "$rc" -eq 0 ] || ! grep -q ThisLiteralIsNotAValidMask <<<"$out"; then
  fail "an invalid constexpr Mask was not refused for its mask: $out"
fi
try 'const std::string mask = "###"; return ferrow::FormatMask(v, mask.c_str());'
[ "$rc" -ne 0 ] || fail "a mask made at run time compiled"

[ "$failures" -eq 0 ] && echo "mask literals: every case as expected"
[ "$failures" -eq 0 ]
