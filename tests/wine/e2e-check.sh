#!/usr/bin/env bash
# One Windows check: the end-to-end tests of the named suites, run against
# the cross-built program under Wine. Fails when the program is missing, and
# when the suites select no test at all (GoogleTest passes a filter that
# matches nothing), so a renamed suite cannot turn its check into a pass.
# usage: e2e-check.sh PROGRAM.exe E2E_TESTS SUITE...
#   SUITE is a GoogleTest suite name as the tests list it (Ways/QuitRequest).
set -u
# The tools' output is read as the C locale writes it, whatever the user's.
export LC_ALL=C
[ $# -ge 3 ] || { echo "usage: $0 PROGRAM.exe E2E_TESTS SUITE..." >&2; exit 2; }
exe=$1 tests=$2
shift 2
if [ ! -f "$exe" ]; then
  echo "$0: the Windows program $exe is missing: build it first (make windows)" >&2
  exit 1
fi
filter=$(printf '%s.*:' "$@")
filter=${filter%:}

# --gtest_list_tests prints "Suite." lines and an indented line per test.
listed=$("$tests" --gtest_list_tests --gtest_filter="$filter") || exit 1
for suite in "$@"; do
  count=$(awk -v s="$suite." '/^[^ ]/ { on = ($1 == s) } on && /^  / { n++ } END { print n + 0 }' \
    <<<"$listed")
  if [ "$count" -eq 0 ]; then
    echo "$0: no test in suite $suite; the suites are:" >&2
    "$tests" --gtest_list_tests | grep -v '^ ' >&2
    exit 1
  fi
  echo "$suite: $count tests"
done
total=$(grep -c '^  ' <<<"$listed")

out=$("$tests" --gtest_filter="$filter" 2>&1)
code=$?
echo "$out"
[ "$code" = 0 ] || exit "$code"
# All that were listed ran and passed.
grep -qxF "[  PASSED  ] $total test$([ "$total" = 1 ] || echo s)." <<<"$out" || {
  echo "$0: $total tests were selected, but not all of them passed" >&2
  exit 1
}
