#!/usr/bin/env bash
# Starts the program next to korvo-server, the loopback stand-in for the cloud API, and stops
# the server when the program exits. Without a display (a headless machine) the program runs
# under Xvfb.
#   KORVO_API_BASE_URL     set it to use another API instead; no server is started then
#   KORVO_SERVER_DATA_DIR  the server's state folder (default: <build dir>/korvo-server-data)
#   KORVO_DEMO_PASSWORD    the demo administrator's password (default: the demo value)
set -euo pipefail
build_dir="${1:-build}"
program="$build_dir/bin/korvo"
server="$build_dir/bin/korvo-server"

server_pid=""
program_pid=""
ready_file=""
stop_all() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  if [ -n "$ready_file" ]; then
    rm -f "$ready_file"
  fi
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -z "${KORVO_API_BASE_URL:-}" ]; then
  data_dir="${KORVO_SERVER_DATA_DIR:-$build_dir/korvo-server-data}"
  ready_file="$(mktemp)"
  rm -f "$ready_file"
  # Port 0: any free port on 127.0.0.1; the server writes its base URL once it listens.
  "$server" --port 0 --data-dir "$data_dir" --ready-file "$ready_file" --quiet &
  server_pid=$!
  for _ in $(seq 1 100); do
    if [ -s "$ready_file" ]; then
      break
    fi
    if ! kill -0 "$server_pid" 2>/dev/null; then
      echo "run.sh: korvo-server did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
  if [ ! -s "$ready_file" ]; then
    echo "run.sh: korvo-server did not report its address within 10 s" >&2
    exit 1
  fi
  KORVO_API_BASE_URL="$(head -n 1 "$ready_file")"
  export KORVO_API_BASE_URL
fi
echo "run.sh: the program uses the API at $KORVO_API_BASE_URL"

# The program runs as a child that the traps can reach, so a signal to this script stops it
# and then the server.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  xvfb-run -a "$program" &
else
  "$program" &
fi
program_pid=$!
status=0
wait "$program_pid" || status=$?
program_pid=""
exit "$status"
