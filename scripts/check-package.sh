#!/usr/bin/env bash
# Builds the Debian package and checks it as a user would meet it: lintian, the AppStream and
# desktop-entry validators, then the unpacked programs run from an unrelated folder (zorkan-cli
# builds a chart; zorkan starts offscreen and ends after its first chart).
#
# With ZORKAN_PACKAGE_BUILD_DIR set (CI sets it to the test build) no second compilation is made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(bash "$root/scripts/package.sh" | tail -1)
echo "package: $deb"

echo "== lintian"
status=0
report=$(lintian --fail-on error --display-info "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "lintian reports errors" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"

echo "== appstreamcli validate"
appstreamcli validate --no-net "$tmp"/root/usr/share/metainfo/*.metainfo.xml
echo "== desktop-file-validate"
desktop-file-validate "$tmp/root/usr/share/applications/zorkan.desktop"

# From a folder that holds no data: everything must come from the unpacked tree or the system.
mkdir -p "$tmp/elsewhere" "$tmp/config" "$tmp/runtime"
chmod 700 "$tmp/runtime"
cd "$tmp/elsewhere"
echo "== unpacked zorkan-cli"
chart=$("$tmp/root/usr/bin/zorkan-cli" chart --date 2021-03-21 --time 15:30 --zone Europe/Moscow --longitude 37.37)
echo "$chart"
grep -q '^干支：时' <<<"$chart" && grep -q '^status0: 值符星' <<<"$chart" \
  || { echo "the unpacked zorkan-cli built no chart" >&2; exit 1; }
"$tmp/root/usr/bin/zorkan-cli" interpret --date 2021-03-21 --time 15:30 --zone Europe/Moscow >/dev/null
# The gazetteer from the package's data folder.
"$tmp/root/usr/bin/zorkan-cli" calendar --date 2021-03-21 --time 15:30 --place Новосибирск | grep '^place: Novosibirsk, Russia' \
  || { echo "the unpacked zorkan-cli found no place" >&2; exit 1; }
"$tmp/root/usr/bin/zorkan-cli" --version

echo "== unpacked zorkan, offscreen, until its first chart"
first=$(XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime" QT_QPA_PLATFORM=offscreen \
  ZORKAN_EXIT_AFTER_FIRST_CHART=1 timeout 120 "$tmp/root/usr/bin/zorkan")
echo "$first"
grep -q '^干支：时' <<<"$first" || { echo "the unpacked zorkan showed no chart" >&2; exit 1; }
echo "package: 6 passed, 0 failed"
