#!/usr/bin/env bash
# zorkan-cli.exe under Wine prints what the Linux zorkan-cli prints: the same bytes on standard
# output (Windows ends lines with CR LF there, which is set aside), the same errors and exit
# statuses, and files saved with --output identical byte for byte.
#   bash scripts/windows-cli-check.sh LINUX_ZORKAN_CLI WINDOWS_ZORKAN_CLI_EXE
# Run by scripts/windows.sh; WINEPREFIX and WINEDEBUG as it sets them.
set -euo pipefail
linux=$1
windows=$2
export LC_ALL=C.UTF-8 # Wine takes the arguments' encoding (Chinese names) from the locale
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=(
  "chart --date 2021-02-12 --time 10:00 --zone Europe/Moscow --longitude 37.37"
  "chart --date 1987-07-15 --time 23:30 --zone America/New_York --longitude 74.00 --longitude-sign - --family 3"
  "chart --date 2000-01-01 --time 00:05 --zone Asia/Shanghai --longitude 121.28 --true-solar-time --formations"
  "chart --date 1950-06-01 --time 12:00 --zone Australia/Lord_Howe --longitude 159.05 --json"
  "chart --date 2023-10-29 --time 02:30 --zone Europe/Berlin --longitude 13.24 --stem-pairs"
  "chart --date 2010-05-05 --time 14:00 --zone Asia/Kolkata --longitude 88.22 --outer-pillars --gates --exact-terms"
  "chart --date 1905-03-01 --time 06:00 --zone Asia/Tokyo --longitude 139.45 --fly-stars --use-dun --earth-deities"
  "chart --date 2024-03-10 --time 02:30 --zone America/Los_Angeles"
  "chart --date 2021-13-01 --time 10:00"
  "calendar --date 2021-02-12 --time 10:00 --zone Europe/Moscow --longitude 37.37"
  "calendar --date 2033-08-25 --time 18:45 --zone Pacific/Chatham --longitude 176.33 --longitude-sign -"
  "day --date 2022-12-22 --zone Asia/Tokyo --longitude 139.45"
  "terms --from 2024 --to 2024"
  "lunar --from 2023-03-20 --to 2023-04-25"
  "sun --jd 2448908.5"
  "tz --zone Europe/Berlin --local '2021-03-28 02:30:00'"
  "tz --zone America/Sao_Paulo --local '1999-10-03 00:30:00'"
  "zones"
  "interpret --date 2021-02-12 --time 10:00 --zone Europe/Moscow --longitude 37.37"
  "find --from 2024-01-01 --to 2024-01-10 --zone Europe/Moscow --longitude 37.37 --formation 天遁"
  "find --from 2024-02-01 --to 2024-02-03 --zone Asia/Shanghai --palace 北 --door 休 --not-void"
  "find --from 2023-06-01 --to 2023-06-02 --zone Europe/Moscow --formation 九遁 --palace 东南 --star 天辅"
)

failures=0
run() { # run PROGRAM CASE PREFIX: standard output, error and status into PREFIX.*
  local status=0
  eval "\"\$1\" $2" > "$3.out" 2> "$3.err" || status=$?
  echo "$status" > "$3.status"
  sed -i 's/\r$//' "$3.out" "$3.err"
}
for i in "${!cases[@]}"; do
  run "$linux" "${cases[$i]}" "$work/linux"
  run_windows() { wine "$windows" "$@"; }
  run run_windows "${cases[$i]}" "$work/windows"
  for part in status out err; do
    if ! cmp -s "$work/linux.$part" "$work/windows.$part"; then
      echo "windows-cli-check: zorkan-cli ${cases[$i]}: standard $part differs" >&2
      diff "$work/linux.$part" "$work/windows.$part" | head -n 10 >&2 || true
      failures=$((failures + 1))
    fi
  done
done

# Saved charts: plain text (CR LF on both systems) and RTF, the same bytes.
for name in chart.txt chart.rtf; do
  moment="--date 2021-02-12 --time 10:00 --zone Europe/Moscow --longitude 37.37"
  "$linux" chart $moment --output "$work/linux-$name" > /dev/null
  (cd "$work" && wine "$windows" chart $moment --output "windows-$name" > /dev/null)
  if ! cmp -s "$work/linux-$name" "$work/windows-$name"; then
    echo "windows-cli-check: the saved $name differs" >&2
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "windows-cli-check: $failures differences" >&2
  exit 1
fi
echo "windows-cli-check: zorkan-cli.exe under Wine matches Linux in ${#cases[@]} commands and 2 saved charts"
