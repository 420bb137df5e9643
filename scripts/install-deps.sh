#!/usr/bin/env bash
# Installs the Debian packages that the build, the program and the tests need.
# Only missing packages are installed; a machine that has them all is left alone.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build lld g++ pkg-config make ccache clang-format
  # libraries
  qt6-base-dev qt6-base-dev-tools qcoro-qt6-dev libsqlite3-dev libssl-dev nlohmann-json3-dev
  libicu-dev qt6-httpserver-dev qt6-websockets-dev libxlsxwriter-dev qtkeychain-qt6-dev
  # barcodes and QR codes: drawn in documents, read from camera frames
  libzint-dev libzxing-dev
  # printers: Bluetooth, raw jobs to the system's printers (CUPS), label printers on USB
  qt6-connectivity-dev libcups2-dev libusb-1.0-0-dev
  # word documents are zip files
  zlib1g-dev
  # fonts: Noto Sans Arabic stands in for the Cairo and Tajawal families
  fonts-noto-core
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev sqlite3 xvfb xauth
  # the runner's Windows file and resource script are compiled on Linux as a check
  g++-mingw-w64-x86-64
  # reading produced documents back: workbooks, PDF text, PDF structure, barcodes
  python3-openpyxl poppler-utils qpdf zbar-tools
  # a private print server for the raw-job test; word documents and their XML parts read back
  cups-daemon python3-docx libxml2-utils
  # a second WebSocket client, in Python, as the phone scanner in the host's test
  python3-websockets
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
