#!/usr/bin/env bash
# Runs every test program of a sanitizer build (make asan) twice in one process, so that a test
# that leans on state left by an earlier run shows up, with leak detection on. Any sanitizer
# report fails the program that made it.
set -uo pipefail
build_dir="${1:-build-asan}"
root="$(cd "$(dirname "$0")/.." && pwd)"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
export KORVO_TEST_ARTIFACTS="$build_dir/artifacts"

failed=()
for t in "$build_dir"/tests/*; do
  [[ -f "$t" && -x "$t" ]] || continue
  echo "== $(basename "$t")"
  if ! "$t" --gtest_repeat=2 --gtest_brief=1; then
    failed+=("$(basename "$t")")
  fi
done
if ((${#failed[@]})); then
  echo "asan: failed: ${failed[*]}"
  exit 1
fi
echo "asan: every test program passed twice with no sanitizer report"
