#!/usr/bin/env bash
# Runs every test of a sanitizer build (make asan) through ctest, with leak detection on. Each
# test program repeats its tests twice in one process, so that a test that leans on state left by
# an earlier run shows up. ctest runs only the tests it knows (no stray file in the tests folder)
# and gives each its own environment, as a normal `ctest` run does. Any sanitizer report fails
# the program that made it.
set -uo pipefail
build_dir="${1:-build-asan}"
jobs="${2:-1}"
root="$(cd "$(dirname "$0")/.." && pwd)"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export GTEST_REPEAT=2
export GTEST_BRIEF=1
# The platform and the artifacts folder come from each test's own ctest properties.
unset QT_QPA_PLATFORM

if ! ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"; then
  echo "asan: some tests failed or made a sanitizer report (see above)"
  exit 1
fi
echo "asan: every test passed, each program twice, with no sanitizer report"
