#!/usr/bin/env bash
# scripts/long-functions on a small source whose function lengths are counted by hand: braces in
# comments, literals, raw strings, digit separators, directives and member initializers do not
# open or close a body; lambdas and nested blocks stay inside their function; --over lists only
# the longer ones and fails when there is one.
set -uo pipefail
script="$(realpath "$1")"
work="$(mktemp -d "${TMPDIR:-/tmp}/long-functions.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cat >"$work/fixture.cpp" <<'CPP'
// A comment with { braces } that must not count.
#include <string>
#define BLOCK(x) { x; }

namespace demo {

constexpr int kTable[] = {1, 2, 3};

struct Holder {
    int value_{0};
    int Get() const { return value_; }
};

Widget::Widget(int a) : Base(a), items_{1, 2}, name_("{") {
    auto f = [] { return '}'; };
    const char* raw = R"x(})x";
    int n = 1'000;
}

std::vector<int> Make(
    int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(i);
    }
    return v;
}

class Local {
  public:
    void Run() {
        /* } */
    }
};

}  // namespace demo
CPP

cd "$work" || exit 1
out="$("$script" -n 0 fixture.cpp)"
want="    8  fixture.cpp:20  Make
    5  fixture.cpp:14  Widget::Widget
    3  fixture.cpp:31  Run
    1  fixture.cpp:11  Get"
[ "$out" = "$want" ] || fail "all functions, longest first:
$out"

out="$("$script" -n 2 .)"
want="    8  ./fixture.cpp:20  Make
    5  ./fixture.cpp:14  Widget::Widget"
[ "$out" = "$want" ] || fail "the two longest in a folder:
$out"

out="$("$script" --over 5 fixture.cpp)"
rc=$?
[ "$rc" -eq 1 ] || fail "--over 5 exits $rc"
[ "$out" = "    8  fixture.cpp:20  Make" ] || fail "--over 5 lists: $out"

out="$("$script" --over 8 fixture.cpp)"
rc=$?
[ "$rc" -eq 0 ] && [ -z "$out" ] || fail "--over 8: exit $rc, $out"

[ "$failures" -eq 0 ] && echo "long-functions: all cases pass"
exit "$failures"
