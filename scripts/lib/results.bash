# shellcheck shell=bash
# Sourced after common.bash by the scripts that run test suites: runs a suite
# and counts its cases from the results its programs wrote
# (scripts/lib/test_results.py). The counts of every suite add up in
# counted_passed, counted_failed and counted_skipped.
#
#   TAMSEL_NO_SKIPS=1   a skipped case fails the suite (CI, where every test
#                       has what it needs)

counted_passed=0
counted_failed=0
counted_skipped=0
tamsel_results=$(mktemp -d)
at_exit rm -rf "$tamsel_results"

# counted_ctest NAME PRESET [CTEST-ARGS...]: runs CTest's preset with every
# test program writing its results, then counts them. Fails where CTest or
# the count does; CTest finding no test fails too.
counted_ctest() {
  local name=$1 preset=$2
  shift 2
  local folder="$tamsel_results/$preset"
  rm -rf "$folder" && mkdir -p "$folder/cases"
  local status=0
  TAMSEL_TEST_RESULTS=$folder/cases ctest --preset "$preset" --no-tests=error \
    --output-junit "$folder/ctest.xml" "$@" || status=$?
  ctest --preset "$preset" --show-only=json-v1 >"$folder/ctest.json"
  local count_status=0
  count_results "$name" "$folder/cases" --ctest-json "$folder/ctest.json" --ctest-junit "$folder/ctest.xml" ||
    count_status=$?
  ((status == 0 && count_status == 0))
}

# counted_command NAME COMMAND [ARGS...]: runs a command whose test programs
# or scripts write their results, then counts them.
counted_command() {
  local name=$1
  shift
  local folder="$tamsel_results/$name"
  rm -rf "$folder" && mkdir -p "$folder"
  local status=0
  TAMSEL_TEST_RESULTS=$folder "$@" || status=$?
  local count_status=0
  count_results "$name" "$folder" || count_status=$?
  ((status == 0 && count_status == 0))
}

# count_results NAME FOLDER [ARGS...]: the count of one suite, added to the totals.
count_results() {
  local name=$1 folder=$2
  shift 2
  local counts=$folder.counts status=0
  local no_skips=()
  [ "${TAMSEL_NO_SKIPS:-}" != 1 ] || no_skips=(--no-skips)
  # shellcheck disable=SC2154  # root: set by common.bash, sourced first
  /usr/bin/python3 "$root/scripts/lib/test_results.py" --name "$name" --results "$folder" --counts "$counts" \
    "${no_skips[@]}" "$@" || status=$?
  add_suite_counts "$counts" || status=1
  return "$status"
}

# add_suite_counts FILE: adds the counts that a suite's count wrote there
# (here, or in another process: TAMSEL_SUITE_COUNTS); a suite that wrote
# none failed.
add_suite_counts() {
  local passed=0 failed=1 skipped=0
  [ ! -s "$1" ] || read -r passed failed skipped <"$1"
  counted_passed=$((counted_passed + passed))
  counted_failed=$((counted_failed + failed))
  counted_skipped=$((counted_skipped + skipped))
  [ -s "$1" ]
}
