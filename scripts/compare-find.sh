#!/usr/bin/env bash
# Runs the same set of `zorkan-cli find` queries with two builds and compares their answers byte
# for byte: families, zones (daylight saving, half-hour offsets, mean local time before standard
# time), whole-chart and palace queries, the pillars' stems, exact terms, true solar time, flying
# stars. Usage: compare-find.sh OLD_CLI NEW_CLI [OUT_DIR]. Exit status 1 when any answer differs.
set -uo pipefail
old=$1
new=$2
out=${3:-$(mktemp -d)}
mkdir -p "$out"

places=(
  "--zone Europe/Moscow --longitude 37.37"
  "--zone America/New_York --longitude 74.00 --longitude-sign -"
  "--zone Asia/Kolkata --longitude 88.22"
  "--zone Australia/Lord_Howe --longitude 159.05"
  "--zone Asia/Shanghai --longitude 116.23 --true-solar-time"
  "--zone Europe/London --longitude 0.07 --longitude-sign - --exact-terms"
  "--zone-minutes -180 --zone '' --manual-correction +00:30:17"
)
queries=(
  "--formation 天遁 --palace 南"
  "--formation 九遁"
  "--formation 五不遇时"
  "--formation 三奇入墓 --no-menpo"
  "--formation fei_gan_ge --formation sui_ge --formation yue_ge --formation ri_ge --formation shi_ge --formation tianwang_sizhang"
  "--palace 1"
  "--door 開 --not-void"
  "--star 天心 --deity 值符 --fly-stars"
)
ranges=("--from 2026-11-20 --to 2028-02-10" "--from 1890-03-01 --to 1890-05-31")

run() { # cli query place range family
  eval "\"$1\" find $2 $3 $4 --family $5"
}

cases=0
differ=0
for family in 0 1 2 3 4 5 6 7; do
  for p in "${!places[@]}"; do
    for q in "${!queries[@]}"; do
      for r in "${!ranges[@]}"; do
        # Every family over every place and query in the first range; the old dates for a few.
        if [[ $r == 1 && $q -gt 2 ]]; then continue; fi
        name="f${family}-p${p}-q${q}-r${r}"
        run "$old" "${queries[$q]}" "${places[$p]}" "${ranges[$r]}" "$family" >"$out/$name.old" 2>&1
        echo "exit $?" >>"$out/$name.old"
        run "$new" "${queries[$q]}" "${places[$p]}" "${ranges[$r]}" "$family" >"$out/$name.new" 2>&1
        echo "exit $?" >>"$out/$name.new"
        cases=$((cases + 1))
        if ! cmp -s "$out/$name.old" "$out/$name.new"; then
          differ=$((differ + 1))
          echo "differs: $name (${queries[$q]} ${places[$p]} ${ranges[$r]} --family $family)"
        fi
      done
    done
  done
done
lines=$(cat "$out"/*.new | wc -l)
echo "$cases queries, $lines lines of answers, $differ differ (outputs in $out)"
[[ $differ == 0 ]]
