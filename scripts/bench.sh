#!/usr/bin/env bash
# Runs every benchmark program; each prints its ratio against the baseline of the same run.
set -euo pipefail
build_dir="${1:-build}"
for b in "$build_dir"/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.01
done
