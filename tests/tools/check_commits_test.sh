#!/usr/bin/env bash
# scripts/check-commits in small repositories of its own: subjects of 72 characters pass (in
# characters, not bytes), one of 73 fails and is named, commits before the base are not looked
# at, and a shallow clone without the base or a folder without a repository passes, saying so.
set -uo pipefail
script="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/check-commits.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export GIT_AUTHOR_NAME=T GIT_AUTHOR_EMAIL=t@example.invalid GIT_COMMITTER_NAME=T \
  GIT_COMMITTER_EMAIL=t@example.invalid GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Runs the script copied into repository $1 with base $2; sets out and rc.
run() {
  out="$(cd "$1" && scripts/check-commits "$2" 2>&1)"
  rc=$?
}
commit() { git -C "$1" commit -q --allow-empty -m "$2"; }
repeat() { printf "%${2}s" "" | tr ' ' "$1"; }

repo="$work/repo"
mkdir -p "$repo/scripts"
cp "$script" "$repo/scripts/check-commits"
git -C "$repo" init -q
git -C "$repo" add scripts/check-commits
commit "$repo" "Before the base: $(repeat x 80)"
base="$(git -C "$repo" rev-parse HEAD)"
commit "$repo" "$(repeat a 72)"
# 72 characters, 75 bytes: the e with an acute accent is two bytes in UTF-8.
commit "$repo" "Caf$(printf '\xc3\xa9')s $(repeat b 60) $(printf '\xc3\xa9\xc3\xa9')$(repeat c 3)"

run "$repo" "$base"
[ "$rc" -eq 0 ] || fail "subjects of 72 characters: exit $rc: $out"
case "$out" in *"2 commit subjects"*) ;; *) fail "counts the two commits: $out" ;; esac

long="$(repeat d 73)"
commit "$repo" "$long"
commit "$repo" "Short again"
run "$repo" "$base"
[ "$rc" -eq 1 ] || fail "a subject of 73 characters: exit $rc: $out"
case "$out" in *"$long (73)"*) ;; *) fail "names the long subject: $out" ;; esac
case "$out" in *"1 of 4 commit subjects"*) ;; *) fail "tells how many: $out" ;; esac
case "$out" in *"Before the base"*) fail "looks before the base: $out" ;; esac

# A base past the long subject: nothing after it is too long.
run "$repo" "$(git -C "$repo" rev-parse HEAD~1)"
[ "$rc" -eq 0 ] || fail "only the commits after the base: exit $rc: $out"

shallow="$work/shallow"
git clone -q --depth 1 "file://$repo" "$shallow"
run "$shallow" "$base"
[ "$rc" -eq 0 ] || fail "shallow clone: exit $rc: $out"
case "$out" in *"is not in this repository"*) ;; *) fail "shallow clone says so: $out" ;; esac

plain="$work/plain"
mkdir -p "$plain/scripts"
cp "$script" "$plain/scripts/check-commits"
out="$(cd "$plain" && GIT_CEILING_DIRECTORIES="$work" scripts/check-commits "$base" 2>&1)"
rc=$?
[ "$rc" -eq 0 ] || fail "no repository: exit $rc: $out"
case "$out" in *"not a git repository"*) ;; *) fail "no repository says so: $out" ;; esac

[ "$failures" -eq 0 ] && echo "check-commits: all cases pass"
exit $((failures > 0))
