#!/usr/bin/env bash
# Installs every Debian package that the build, the program and the tests need.
# Idempotent: does nothing when all of them are present already. Extra package names given as
# arguments are installed too (scripts/screenshots.sh asks for its own tools this way).
set -euo pipefail

# python3, libgeonames0 (with libgeonames-common), iso-codes and libglib2.0-bin's gresource are the
# inputs of the gazetteer's generator (tools/places), whose regeneration check is a test. Printing
# uses Qt Print Support (libqt6printsupport6, with qt6-base-dev); the tests read the PDFs with
# poppler-utils' pdftotext.
packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  qt6-translations-l10n
  tzdata
  fonts-wqy-zenhei fonts-crosextra-carlito fonts-dejavu-core
  libgif-dev
  nlohmann-json3-dev
  xvfb xauth x11-utils
  clang libclang-rt-14-dev
  dpkg-dev lintian appstream desktop-file-utils librsvg2-bin
  python3 libgeonames0 libgeonames-common iso-codes libglib2.0-bin
  libqt6printsupport6 poppler-utils
)
packages+=("$@")

# Node and npm run the generators of the committed astronomy tables, whose regeneration checks are
# part of the test suite. A Node that is already installed (from any source) is kept.
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The generators' npm packages, at the versions of the committed lock file.
tools=$(cd "$(dirname "$0")/../tools" && pwd)
if [ ! -d "$tools/node_modules/astronomia" ]; then
  (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error)
fi
