#!/usr/bin/env bash
# Starts the program. Without a display (a headless machine) it runs under Xvfb.
set -euo pipefail
build_dir="${1:-build}"
program="$build_dir/bin/korvo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$program"
fi
exec "$program"
